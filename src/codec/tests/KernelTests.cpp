// The vector line kernels against the portable ones, and both against the line maker of the
// plain path, on random lines and on lines with one character out of place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>

#include "codec/CodecIO.h"
#include "codec/Kernels.h"
#include "codec/Tables.h"

namespace tarvimo::codec {
namespace {

std::string Encoded(const LineKernels& k, const std::uint8_t* block, bool uu) {
    std::string text(kMaxLineChars, '\0');
    text.resize(static_cast<std::size_t>(k.encodeLines(block, 1, text.data(), uu) - text.data()));
    return text;
}

TEST(LineKernels, EveryKernelMakesThePlainPathsLines) {
    std::mt19937 rng(3);
    std::array<char, 64> alphabets[2];
    for (int m = 0; m < 2; ++m) {
        const auto& a = m == 1 ? kUUAlphabet : kMimeAlphabet;
        std::copy(a.begin(), a.end(), alphabets[m].begin());
    }
    std::vector<const LineKernels*> kernels = {&PortableKernels()};
    if (VectorKernels() != nullptr)
        kernels.push_back(VectorKernels());
    for (int round = 0; round < 2000; ++round) {
        std::uint8_t block[kLineBytes];
        for (auto& b : block)
            b = static_cast<std::uint8_t>(round < 256 ? round : static_cast<int>(rng() & 0xFFu));
        for (const bool uu : {false, true}) {
            char line[kMaxLineChars];
            const std::size_t n =
                MakeLine(block, kLineBytes, alphabets[uu ? 1 : 0], uu ? uuCode : uuBase64, line);
            const std::string expected(line, n);
            for (const LineKernels* k : kernels) {
                ASSERT_EQ(Encoded(*k, block, uu), expected) << k->name << " uu=" << uu << " round " << round;
                std::array<std::uint8_t, 48> back{};
                ASSERT_TRUE(k->decodeSixty(expected.data() + (uu ? 1 : 0), back.data(), uu)) << k->name;
                ASSERT_EQ(0, std::memcmp(back.data(), block, kLineBytes)) << k->name << " round " << round;
            }
        }
    }
}

TEST(LineKernels, VectorKernelsRefuseWhatThePortableOnesRefuse) {
    const LineKernels* vec = VectorKernels();
    if (vec == nullptr)
        GTEST_SKIP() << "no vector kernels on this processor";
    std::mt19937 rng(11);
    for (int round = 0; round < 2 * 60 * 256; ++round) {
        const bool uu = round % 2 == 1;
        std::string line(60, 'A');
        for (auto& c : line)
            c = uu ? static_cast<char>(32 + rng() % 65) : kMimeAlphabet[rng() % 64];
        // one byte of any value at any place: every byte value is tried at every place
        line[static_cast<std::size_t>(round / 2) % 60] = static_cast<char>((round / 120) & 0xFF);
        std::array<std::uint8_t, 48> a{}, b{};
        const bool portableOk = PortableKernels().decodeSixty(line.data(), a.data(), uu);
        ASSERT_EQ(vec->decodeSixty(line.data(), b.data(), uu), portableOk) << "round " << round;
        if (portableOk) {
            ASSERT_EQ(0, std::memcmp(a.data(), b.data(), kLineBytes)) << "round " << round;
        }
    }
}

} // namespace
} // namespace tarvimo::codec
