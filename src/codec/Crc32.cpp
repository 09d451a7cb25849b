// Carry-less multiplication where the processor has it (Crc32Clmul.cpp), else slicing by
// eight: eight tables, each the CRC of a byte followed by 0..7 zero bytes, so that
// one step folds eight bytes with eight independent lookups.
#include "codec/Crc32.h"

#include "codec/Crc32Clmul.h"

#include <array>

namespace tarvimo::codec {
namespace {

// The CRC-32 polynomial with its bits reflected, which is why the loops here shift right.
constexpr std::uint32_t kPolynomial = 0xEDB88320u;

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][b] = c;
    }
    // Each table adds one zero byte to the CRCs of the table before it, so they must be filled in
    // rising order.
    for (std::size_t s = 1; s < 8; ++s)
        for (std::uint32_t b = 0; b < 256; ++b)
            t[s][b] = (t[s - 1][b] >> 8) ^ t[0][t[s - 1][b] & 0xFFu];
    return t;
}

constexpr Tables kTables = MakeTables();

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
[[nodiscard]] std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// a * b modulo the polynomial, both reflected (bit 31 is x^0).
[[nodiscard]] std::uint32_t MultiplyModP(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    // Takes the bits of a from x^0 upwards while b is multiplied by x at each step and reduced at
    // once.
    for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if ((a & m) != 0)
            product ^= b;
        b = (b & 1u) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
    }
    return product;
}

// x^(8 * bytes) modulo the polynomial, by squaring.
[[nodiscard]] std::uint32_t ShiftOfBytes(std::uint64_t bytes) {
    std::uint32_t result = 1u << 31; // x^0
    std::uint32_t square = 1u << 23; // x^8
    // Follows the binary digits of the count: for 5 bytes it multiplies x^8 by x^32, giving x^40.
    for (; bytes != 0; bytes >>= 1) {
        if ((bytes & 1u) != 0)
            result = MultiplyModP(square, result);
        square = MultiplyModP(square, square);
    }
    return result;
}

} // namespace

// The CRC is inverted on entry and on return, so a result can be passed back in to continue; a new
// run starts with 0.
std::uint32_t Crc32Bytewise(std::uint32_t crc, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < bytes; ++i)
        crc = (crc >> 8) ^ kTables[0][(crc ^ p[i]) & 0xFFu];
    return ~crc;
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t bytes) {
    if (bytes < 64 || !ClmulSupported())
        return Crc32Slicing(crc, data, bytes);
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Rounds down to a multiple of 16: of 100 bytes, 96 are folded and 4 left to slicing. The raw
    // state is inverted for that call, since Crc32Slicing expects a finished CRC.
    const std::size_t folded = bytes & ~std::size_t{15};
    const std::uint32_t state = Crc32ClmulState(~crc, p, folded);
    return Crc32Slicing(~state, p + folded, bytes - folded);
}

std::uint32_t Crc32Slicing(std::uint32_t crc, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    crc = ~crc;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        // The CRC so far affects only the first four bytes. The first byte uses table 7 because
        // seven more follow it.
        const std::uint32_t lo = LittleEndian32(p) ^ crc;
        const std::uint32_t hi = LittleEndian32(p + 4);
        crc = kTables[7][lo & 0xFFu] ^ kTables[6][(lo >> 8) & 0xFFu] ^ kTables[5][(lo >> 16) & 0xFFu] ^
              kTables[4][lo >> 24] ^ kTables[3][hi & 0xFFu] ^ kTables[2][(hi >> 8) & 0xFFu] ^
              kTables[1][(hi >> 16) & 0xFFu] ^ kTables[0][hi >> 24];
    }
    for (; bytes > 0; --bytes, ++p)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFFu];
    return ~crc;
}

// Moves crcA past bytesB zero bytes, then adds crcB. With an empty B the shift is x^0 and crcB is
// 0, so crcA comes back unchanged.
std::uint32_t Crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t bytesB) {
    return MultiplyModP(ShiftOfBytes(bytesB), crcA) ^ crcB;
}

} // namespace tarvimo::codec
