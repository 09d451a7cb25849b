// The vector line kernels against the portable ones, and both against the line maker of the
// plain path, on random lines and on lines with one character out of place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/CodecIO.h"
#include "codec/Kernels.h"
#include "codec/Tables.h"

namespace tarvimo::codec {
namespace {

// Every set of kernels this processor runs, the portable ones first.
std::vector<const LineKernels*> UsableKernels() {
    std::vector<const LineKernels*> kernels = {&PortableKernels()};
    for (const LineKernels* k : {VectorKernels(), WideVectorKernels()})
        if (k != nullptr)
            kernels.push_back(k);
    return kernels;
}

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
    const std::vector<const LineKernels*> kernels = UsableKernels();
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
    const std::vector<const LineKernels*> kernels = UsableKernels();
    if (kernels.size() == 1)
        GTEST_SKIP() << "no vector kernels on this processor";
    std::mt19937 rng(11);
    for (int round = 0; round < 2 * 60 * 256; ++round) {
        const bool uu = round % 2 == 1;
        std::string line(60, 'A');
        for (auto& c : line)
            c = uu ? static_cast<char>(32 + rng() % 65) : kMimeAlphabet[rng() % 64];
        // one byte of any value at any place: every byte value is tried at every place
        line[static_cast<std::size_t>(round / 2) % 60] = static_cast<char>((round / 120) & 0xFF);
        std::array<std::uint8_t, 48> a{};
        const bool portableOk = PortableKernels().decodeSixty(line.data(), a.data(), uu);
        for (std::size_t k = 1; k < kernels.size(); ++k) {
            std::array<std::uint8_t, 48> b{};
            ASSERT_EQ(kernels[k]->decodeSixty(line.data(), b.data(), uu), portableOk)
                << kernels[k]->name << " round " << round;
            if (portableOk) {
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), kLineBytes))
                    << kernels[k]->name << " round " << round;
            }
        }
    }
}

// A run of lines stops before the first one that is not of the encoder's shape, whatever is
// wrong with it, and never takes a line that does not lie whole in what is held.
TEST(LineKernels, ARunOfLinesStopsBeforeTheFirstLineOfAnotherShape) {
    struct Case {
        const char* what;
        std::size_t at;     // the line spoiled, or where the run is cut
        std::size_t offset; // the place in that line
        char put;           // the byte put there; 0: the run is cut at `offset` of that line
    };
    const Case cases[] = {
        {"a character outside both alphabets", 5, 30, '~'},
        {"a byte above 127", 2, 59, '\xA0'},
        {"a tab", 1, 0, '\t'},
        {"no CR", 7, 60, 'x'},
        {"no LF", 0, 61, '\r'},
        {"cut inside the CR LF", 4, 61, 0},
        {"cut inside the characters", 6, 10, 0},
        {"cut at a line's start", 3, 0, 0},
        {"nothing wrong", 9, 0, 'n'},
    };
    const std::vector<const LineKernels*> kernels = UsableKernels();
    constexpr std::size_t kLines = 9;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> block(kLines * kLineBytes);
    for (auto& b : block)
        b = static_cast<std::uint8_t>(rng());
    for (const bool uu : {false, true}) {
        const LineKernels& maker = PortableKernels();
        std::string text(kLines * kMaxLineChars, '\0');
        text.resize(
            static_cast<std::size_t>(maker.encodeLines(block.data(), kLines, text.data(), uu) - text.data()));
        const std::size_t shape = ShapedLineChars(uu);
        for (const Case& c : cases) {
            std::string t = text;
            std::size_t avail = t.size();
            // A UU line starts with its count, so the same offset hits the same thing.
            const std::size_t place = c.at * shape + c.offset + (uu ? 1 : 0);
            if (c.put == 0)
                avail = place;
            else if (c.put != 'n')
                t[place] = c.put;
            for (const LineKernels* k : kernels) {
                for (const std::size_t maxLines : {kLines, std::size_t{3}}) {
                    std::vector<std::uint8_t> out(kLines * kLineBytes + 3);
                    const std::size_t got = k->decodeLines(t.data(), avail, out.data(), maxLines, uu);
                    ASSERT_EQ(got, std::min(c.at, maxLines)) << c.what << " " << k->name << " uu=" << uu;
                    ASSERT_EQ(0, std::memcmp(out.data(), block.data(), got * kLineBytes))
                        << c.what << " " << k->name;
                }
            }
        }
    }
}

TEST(LineKernels, AUULineWithAnotherCountIsNotOfTheShape) {
    std::uint8_t block[kLineBytes] = {};
    std::string line(kMaxLineChars, '\0');
    line.resize(
        static_cast<std::size_t>(PortableKernels().encodeLines(block, 1, line.data(), true) - line.data()));
    line[0] = 'L';
    const std::vector<const LineKernels*> kernels = UsableKernels();
    for (const LineKernels* k : kernels) {
        std::uint8_t out[kLineBytes + 3];
        EXPECT_EQ(k->decodeLines(line.data(), line.size(), out, 1, true), 0u) << k->name;
    }
}

} // namespace
} // namespace tarvimo::codec
