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

void PrintTo(const KernelChoice& k, std::ostream* os) {
    *os << k.name;
}

namespace {

// Each set of kernels in the list, tested alone; one this processor lacks is skipped.
class LineKernelsTest : public ::testing::TestWithParam<KernelChoice> {
protected:
    void SetUp() override {
        if (!GetParam().Supported())
            GTEST_SKIP() << GetParam().name << ": " << GetParam().missing;
    }
    [[nodiscard]] static const LineKernels& K() { return *GetParam().kernels; }
    [[nodiscard]] static const LineKernels& Portable() { return *AllKernels().front().kernels; }
};
std::string KernelName(const ::testing::TestParamInfo<KernelChoice>& param) {
    return std::string(param.param.name);
}
INSTANTIATE_TEST_SUITE_P(Kernels, LineKernelsTest,
                         ::testing::ValuesIn(AllKernels().begin(), AllKernels().end()), KernelName);

TEST(LineKernelList, NamesThePortableKernelsFirstAndChoosesTheWidestSupported) {
    const auto all = AllKernels();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().name, "Portable");
    EXPECT_TRUE(all.front().Supported());
    const LineKernels* widest = nullptr;
    for (const KernelChoice& k : all) {
        EXPECT_EQ(k.Supported(), k.missing.empty()) << k.name;
        if (k.Supported()) {
            EXPECT_EQ(std::string_view(k.kernels->name), k.name);
            widest = k.kernels;
        }
    }
    EXPECT_EQ(&BestKernels(), widest);
}

std::string Encoded(const LineKernels& k, const std::uint8_t* block, bool uu) {
    std::string text(kMaxLineChars, '\0');
    text.resize(static_cast<std::size_t>(k.encodeLines(block, 1, text.data(), uu) - text.data()));
    return text;
}

TEST_P(LineKernelsTest, MakeThePlainPathsLinesAndDecodeThem) {
    std::mt19937 rng(3);
    std::array<char, 64> alphabets[2];
    for (int m = 0; m < 2; ++m) {
        const auto& a = m == 1 ? kUUAlphabet : kMimeAlphabet;
        std::copy(a.begin(), a.end(), alphabets[m].begin());
    }
    const LineKernels* k = &K();
    for (int round = 0; round < 2000; ++round) {
        std::uint8_t block[kLineBytes];
        for (auto& b : block)
            b = static_cast<std::uint8_t>(round < 256 ? round : static_cast<int>(rng() & 0xFFu));
        for (const bool uu : {false, true}) {
            char line[kMaxLineChars];
            const std::size_t n =
                MakeLine(block, kLineBytes, alphabets[uu ? 1 : 0], uu ? uuCode : uuBase64, line);
            const std::string expected(line, n);
            ASSERT_EQ(Encoded(*k, block, uu), expected) << "uu=" << uu << " round " << round;
            std::array<std::uint8_t, 48> back{};
            ASSERT_EQ(k->decodeRuns(expected.data() + (uu ? 1 : 0), 1, back.data(), uu), 1u);
            ASSERT_EQ(0, std::memcmp(back.data(), block, kLineBytes)) << "round " << round;
        }
    }
}

TEST_P(LineKernelsTest, RefuseWhatThePortableOnesRefuse) {
    std::mt19937 rng(11);
    for (int round = 0; round < 2 * 60 * 256; ++round) {
        const bool uu = round % 2 == 1;
        std::string line(60, 'A');
        for (auto& c : line)
            c = uu ? static_cast<char>(32 + rng() % 65) : kMimeAlphabet[rng() % 64];
        // one byte of any value at any place: every byte value is tried at every place
        line[static_cast<std::size_t>(round / 2) % 60] = static_cast<char>((round / 120) & 0xFF);
        std::array<std::uint8_t, 48> a{};
        const bool portableOk = Portable().decodeRuns(line.data(), 1, a.data(), uu) == 1;
        std::array<std::uint8_t, 48> b{};
        ASSERT_EQ(K().decodeRuns(line.data(), 1, b.data(), uu) == 1, portableOk) << "round " << round;
        if (portableOk) {
            ASSERT_EQ(0, std::memcmp(a.data(), b.data(), kLineBytes)) << "round " << round;
        }
    }
}

// Runs of 60 characters back to back (text without line breaks) decode in one call, which stops
// before the first run with a character outside the alphabet, whichever run that is.
TEST_P(LineKernelsTest, DecodeRunsBackToBackUpToTheFirstBadOne) {
    constexpr std::size_t kRuns = 5;
    std::mt19937 rng(7);
    std::vector<std::uint8_t> block(kRuns * kLineBytes);
    for (auto& b : block)
        b = static_cast<std::uint8_t>(rng());
    for (const bool uu : {false, true}) {
        std::string chars;
        for (std::size_t r = 0; r < kRuns; ++r)
            chars += Encoded(Portable(), block.data() + r * kLineBytes, uu).substr(uu ? 1 : 0, 60);
        std::vector<std::uint8_t> back(kRuns * kLineBytes + 3);
        EXPECT_EQ(K().decodeRuns(chars.data(), 0, back.data(), uu), 0u);
        ASSERT_EQ(K().decodeRuns(chars.data(), kRuns, back.data(), uu), kRuns) << "uu=" << uu;
        EXPECT_TRUE(std::equal(block.begin(), block.end(), back.begin())) << "uu=" << uu;
        for (std::size_t bad = 0; bad < kRuns; ++bad) {
            std::string spoiled = chars;
            spoiled[bad * 60 + (bad * 13) % 60] = '~';
            std::fill(back.begin(), back.end(), std::uint8_t{0});
            ASSERT_EQ(K().decodeRuns(spoiled.data(), kRuns, back.data(), uu), bad) << "uu=" << uu;
            const auto good = static_cast<std::ptrdiff_t>(bad * kLineBytes);
            EXPECT_TRUE(std::equal(block.begin(), block.begin() + good, back.begin()))
                << "uu=" << uu << " bad run " << bad;
        }
    }
}

// A run of lines stops before the first one that is not of the encoder's shape, whatever is
// wrong with it, and never takes a line that does not lie whole in what is held.
TEST_P(LineKernelsTest, StopARunOfLinesBeforeTheFirstLineOfAnotherShape) {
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
    const LineKernels* k = &K();
    constexpr std::size_t kLines = 9;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> block(kLines * kLineBytes);
    for (auto& b : block)
        b = static_cast<std::uint8_t>(rng());
    for (const bool uu : {false, true}) {
        const LineKernels& maker = Portable();
        std::string text(kLines * kMaxLineChars, '\0');
        text.resize(
            static_cast<std::size_t>(maker.encodeLines(block.data(), kLines, text.data(), uu) - text.data()));
        const std::size_t shape = OwnShape(uu).Length();
        for (const Case& c : cases) {
            std::string t = text;
            std::size_t avail = t.size();
            // A UU line starts with its count, so the same offset hits the same thing.
            const std::size_t place = c.at * shape + c.offset + (uu ? 1 : 0);
            if (c.put == 0)
                avail = place;
            else if (c.put != 'n')
                t[place] = c.put;
            for (const std::size_t maxLines : {kLines, std::size_t{3}}) {
                std::vector<std::uint8_t> out(kLines * kLineBytes + 3);
                const std::size_t got = k->decodeLines(t.data(), avail, out.data(), maxLines, OwnShape(uu));
                ASSERT_EQ(got, std::min(c.at, maxLines)) << c.what << " uu=" << uu;
                ASSERT_EQ(0, std::memcmp(out.data(), block.data(), got * kLineBytes)) << c.what;
            }
        }
    }
}

TEST_P(LineKernelsTest, TakeNoUULineWithAnotherCount) {
    std::uint8_t block[kLineBytes] = {};
    std::string line(kMaxLineChars, '\0');
    line.resize(static_cast<std::size_t>(Portable().encodeLines(block, 1, line.data(), true) - line.data()));
    line[0] = 'L';
    std::uint8_t out[kLineBytes + 3];
    EXPECT_EQ(K().decodeLines(line.data(), line.size(), out, 1, OwnShape(true)), 0u);
}

// Characters of whole groups of `bytes` in either alphabet.
std::string GroupChars(std::string_view bytes, bool uu) {
    const std::string_view alphabet = uu ? kUUAlphabet : kMimeAlphabet;
    std::string chars;
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned>(static_cast<unsigned char>(bytes[i]) << 16 |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                                 static_cast<unsigned char>(bytes[i + 2]));
        for (const unsigned shift : {18u, 12u, 6u, 0u})
            chars += alphabet[(v >> shift) & 63u];
    }
    return chars;
}

// Other writers' layouts: LF or CR LF, 64 and 76 columns, lines longer than one run of 60, UU
// lines of "M" and 60 characters, and every way of ending a line past its last run of 60 (one
// or two groups, twelve or sixteen characters, more). A run decodes to its bytes and stops
// before a spoilt line.
TEST_P(LineKernelsTest, DecodeRunsOfOtherWritersLayouts) {
    const LineShape shapes[] = {
        {false, false, 60},  {false, false, 64}, {false, true, 64},   {false, false, 76}, {false, true, 76},
        {false, false, 120}, {false, true, 124}, {false, false, 244}, {true, false, 60},  {true, true, 60},
        {false, true, 68},   {false, false, 72}, {false, true, 136},  {false, false, 80}, {false, true, 116}};
    constexpr std::size_t kLines = 7;
    std::mt19937 rng(9);
    for (const LineShape& shape : shapes) {
        std::string bytes(kLines * shape.Bytes(), '\0');
        for (auto& b : bytes)
            b = static_cast<char>(rng());
        std::string text;
        for (std::size_t l = 0; l < kLines; ++l) {
            text += shape.uu ? "M" : "";
            text += GroupChars(std::string_view(bytes).substr(l * shape.Bytes(), shape.Bytes()), shape.uu);
            text += shape.crlf ? "\r\n" : "\n";
        }
        ASSERT_EQ(text.size(), kLines * shape.Length());
        const std::string what = std::string(shape.uu ? "UU " : "MIME ") + std::to_string(shape.chars) +
                                 (shape.crlf ? " CR LF" : " LF");
        struct Spoil {
            std::size_t line;
            std::size_t offset; // from the line's start
            char put;
        };
        const std::size_t lead = shape.uu ? 1 : 0;
        const Spoil spoils[] = {
            {kLines, 0, 0},                                                // nothing spoilt
            {4, lead + shape.chars - 1, shape.uu ? '\x7F' : '='},          // the last character
            {2, lead + rng() % shape.chars, shape.uu ? 'a' : '.'},         // any character
            {3, lead + shape.chars + (shape.crlf ? 1 : 0), 'A'},           // no LF
            {5, lead + shape.chars, shape.crlf ? 'A' : '\r'},              // the line end
            {1, 0, shape.uu ? 'L' : '-'},                                  // the count, or a leading blank
            {6, lead + (shape.chars - 1) / 60 * 60, shape.uu ? 'a' : '*'}, // the tail's first, or last run's
        };
        for (const Spoil& spoil : spoils) {
            std::string t = text;
            if (spoil.line < kLines)
                t[spoil.line * shape.Length() + spoil.offset] = spoil.put;
            std::vector<std::uint8_t> out(bytes.size() + 3);
            const std::size_t got = K().decodeLines(t.data(), t.size(), out.data(), kLines, shape);
            ASSERT_EQ(got, spoil.line) << what << ", spoilt at " << spoil.offset;
            ASSERT_EQ(0, std::memcmp(out.data(), bytes.data(), got * shape.Bytes())) << what;
        }
    }
}

} // namespace
} // namespace tarvimo::codec
