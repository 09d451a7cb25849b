// The portable line kernels, by table lookups, and the list of every set of kernels.
#include "Kernels.h"

#include <array>
#include <cstring>

#include "Tables.h"

namespace tarvimo::codec {
namespace {

#define TARVIMO_KERNEL

using PairTable = std::array<std::array<char, 2>, 4096>;

constexpr PairTable MakePairs(std::string_view alphabet) {
    PairTable t{};
    for (unsigned v = 0; v < 4096; ++v)
        t[v] = {alphabet[v >> 6], alphabet[v & 63u]};
    return t;
}

constexpr PairTable kMimePairs = MakePairs(kMimeAlphabet);
constexpr PairTable kUUPairs = MakePairs(kUUAlphabet);

template <bool UU> void EncodeSixtyFor(const std::uint8_t* in, char* out) {
    const PairTable& pairs = UU ? kUUPairs : kMimePairs;
    for (std::size_t g = 0; g < 45; g += 3, out += 4) {
        const unsigned v = (unsigned{in[g]} << 16) | (unsigned{in[g + 1]} << 8) | in[g + 2];
        std::memcpy(out, pairs[v >> 12].data(), 2);
        std::memcpy(out + 2, pairs[v & 0xFFFu].data(), 2);
    }
}

// Value tables pre-shifted to their place in a group's 24 bits; kBad marks a byte that does
// not belong in a well-formed line.
constexpr std::uint32_t kBad = 0x80000000u;
using ShiftTable = std::array<std::uint32_t, 256>;
struct GroupTables {
    ShiftTable t0, t1, t2, t3;
};

template <class ValueOf> constexpr GroupTables MakeTables(ValueOf valueOf) {
    GroupTables g{};
    for (unsigned c = 0; c < 256; ++c) {
        const int v = valueOf(static_cast<char>(c));
        if (v < 0) {
            g.t0[c] = g.t1[c] = g.t2[c] = g.t3[c] = kBad;
            continue;
        }
        const auto u = static_cast<std::uint32_t>(v);
        g.t0[c] = u << 18;
        g.t1[c] = u << 12;
        g.t2[c] = u << 6;
        g.t3[c] = u;
    }
    return g;
}

constexpr GroupTables kMimeTables =
    MakeTables([](char c) { return IsMimeDigit(c) ? int{MimeValue(c)} : -1; });
constexpr GroupTables kUUTables = MakeTables([](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 96 ? int{UUValue(c)} : -1;
});

template <bool UU> bool DecodeSixtyFor(const char* in, std::uint8_t* out) {
    const GroupTables& g = UU ? kUUTables : kMimeTables;
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    std::uint32_t bad = 0;
    for (std::size_t k = 0; k < 15; ++k, p += 4, out += 3) {
        const std::uint32_t x = g.t0[p[0]] | g.t1[p[1]] | g.t2[p[2]] | g.t3[p[3]];
        bad |= x;
        out[0] = static_cast<std::uint8_t>(x >> 16);
        out[1] = static_cast<std::uint8_t>(x >> 8);
        out[2] = static_cast<std::uint8_t>(x);
    }
    return (bad & kBad) == 0;
}

#include "KernelShape.h"

} // namespace

KernelChoice PortableChoice() {
    static const LineKernels kernels{"Portable", EncodeLines, DecodeSixty, DecodeLines};
    return {kernels.name, &kernels, ""};
}

std::span<const KernelChoice> AllKernels() {
    static const std::array<KernelChoice, 3> all = {PortableChoice(), Ssse3Choice(), Avx2Choice()};
    return all;
}

const LineKernels& BestKernels() {
    static const LineKernels& best = []() -> const LineKernels& {
        const LineKernels* widest = nullptr;
        for (const KernelChoice& k : AllKernels())
            if (k.Supported())
                widest = k.kernels;
        return *widest;
    }();
    return best;
}

} // namespace tarvimo::codec
