// CRC-32 against the published check values and zlib's, the eight-byte steps against the
// byte-wise reference at every length and alignment, and the combining of parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec/Crc32.h"

namespace tarvimo::codec {
namespace {

TEST(Crc32, GivesTheKnownValues) {
    // "123456789" is the polynomial's check value; the others are zlib.crc32's in Python.
    const struct {
        std::string text;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
        {std::string(32, '\xFF'), 0xFF6CAB0Bu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32(0, c.text.data(), c.text.size()), c.crc) << c.text;
        EXPECT_EQ(Crc32Slicing(0, c.text.data(), c.text.size()), c.crc) << c.text;
        EXPECT_EQ(Crc32Bytewise(0, c.text.data(), c.text.size()), c.crc) << c.text;
    }
}

// Crc32 takes the carry-less multiplication kernel from 64 bytes on where the processor has it
// (ClmulSupported), Crc32Slicing never: both against the byte-wise reference, every length to
// 1,100 at every alignment (the 512-bit loop takes 256 bytes a step, then 64), with a CRC
// before, and a long run through the loops.
TEST(Crc32, BothWaysAgreeWithTheReferenceAtEveryLengthAndAlignment) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> data(1100);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    for (std::size_t start = 0; start < 9; ++start)
        for (std::size_t n = 0; start + n <= data.size(); ++n)
            for (const std::uint32_t before : {0u, 0x12345678u}) {
                const std::uint32_t want = Crc32Bytewise(before, data.data() + start, n);
                ASSERT_EQ(Crc32(before, data.data() + start, n), want) << start << "+" << n;
                ASSERT_EQ(Crc32Slicing(before, data.data() + start, n), want) << start << "+" << n;
            }
    std::vector<std::uint8_t> big(1 << 20);
    for (auto& b : big)
        b = static_cast<std::uint8_t>(rng());
    EXPECT_EQ(Crc32(7, big.data() + 3, big.size() - 3), Crc32Bytewise(7, big.data() + 3, big.size() - 3));
}

TEST(Crc32, ChainsAndCombinesPartsInAnyCut) {
    std::mt19937 rng(11);
    std::vector<std::uint8_t> data(5000);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    const std::uint32_t whole = Crc32(0, data.data(), data.size());
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{2500},
                                  std::size_t{4999}, std::size_t{5000}}) {
        const std::uint32_t a = Crc32(0, data.data(), cut);
        const std::uint32_t b = Crc32(0, data.data() + cut, data.size() - cut);
        EXPECT_EQ(Crc32(a, data.data() + cut, data.size() - cut), whole) << cut;
        EXPECT_EQ(Crc32Combine(a, b, data.size() - cut), whole) << cut;
    }
    // Three parts combined left to right.
    const std::uint32_t p1 = Crc32(0, data.data(), 1000);
    const std::uint32_t p2 = Crc32(0, data.data() + 1000, 3000);
    const std::uint32_t p3 = Crc32(0, data.data() + 4000, 1000);
    EXPECT_EQ(Crc32Combine(Crc32Combine(p1, p2, 3000), p3, 1000), whole);
}

} // namespace
} // namespace tarvimo::codec
