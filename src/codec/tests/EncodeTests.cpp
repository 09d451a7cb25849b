// The encoder's text formats, and round trips through both decoders, on both paths.
#include <gtest/gtest.h>

#include <string>

#include "CodecHarness.h"
#include "codec/TextCodec.h"

namespace tarvimo::test {
namespace {

// `text` is both the exact encoding of `input` and a text that must decode back to it without a
// report.
struct FormatCase {
    UUMethods method;
    std::string input;
    std::string text;
};

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// The UU table and the Base64 vectors of RFC 4648 (section 10), plus the line breaks at 45.
const FormatCase kFormatCases[] = {
    {uuCode, "", "`\r\n"},
    {uuCode, "a", "!80\r\n`\r\n"},
    {uuCode, "abc", "#86)C\r\n`\r\n"},
    {uuCode, "abcd", "$86)C9`\r\n`\r\n"},
    {uuCode, "abcde", "%86)C9&4\r\n`\r\n"},
    {uuCode, std::string(3, '\0'), "#````\r\n`\r\n"},
    {uuCode, Repeat('a', 45),
     "M" +
         [] {
             // Three "a" bytes, 61 61 61, split into 24, 22, 5, 33, which UU writes as "86%A".
             // Fifteen such groups hold the 45 bytes of a full line, and its count, 45 + 32, is
             // the code of "M".
             std::string s;
             for (int i = 0; i < 15; ++i)
                 s += "86%A";
             return s;
         }() +
         "\r\n`\r\n"},
    {uuCode, Repeat('a', 46),
     "M" +
         [] {
             // The 46th byte opens a second line with count 1, "!", and only the two characters it
             // needs: 24 and 16, written "8" and "0".
             std::string s;
             for (int i = 0; i < 15; ++i)
                 s += "86%A";
             return s;
         }() +
         "\r\n!80\r\n`\r\n"},
    {uuBase64, "", ""},
    {uuBase64, "f", "Zg==\r\n"},
    {uuBase64, "fo", "Zm8=\r\n"},
    {uuBase64, "foo", "Zm9v\r\n"},
    {uuBase64, "foob", "Zm9vYg==\r\n"},
    {uuBase64, "fooba", "Zm9vYmE=\r\n"},
    {uuBase64, "foobar", "Zm9vYmFy\r\n"},
    {uuBase64, "\xFB\xFF\xBF", "+/+/\r\n"},
    {uuBase64, Repeat('a', 45),
     [] {
         // The same values 24, 22, 5, 33 are Y, W, F, h in Base64, so 45 bytes fill 60 characters
         // without padding.
         std::string s;
         for (int i = 0; i < 15; ++i)
             s += "YWFh";
         return s;
     }() +
         "\r\n"},
    {uuBase64, Repeat('a', 46),
     [] {
         // Since 45 is a multiple of 3, only the last line can need padding, here "YQ==" for the
         // one byte left over; a padded line earlier would end decoding.
         std::string s;
         for (int i = 0; i < 15; ++i)
             s += "YWFh";
         return s;
     }() +
         "\r\nYQ==\r\n"},
};

class TextFormat : public BothPaths {};
TARVIMO_BOTH_PATHS(TextFormat);

TEST_P(TextFormat, EncodesEachCaseToItsTextAndDecodesItBack) {
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE((c.method == uuCode ? "UU \"" : "MIME \"") + Printable(c.input) + "\"");
        const RunRecord enc = RunEncode(c.input, Opts(c.method));
        EXPECT_EQ(enc.output, c.text);
        EXPECT_EQ(enc.error, "");
        const RunRecord dec = RunDecode(c.text, Opts(c.method));
        EXPECT_EQ(dec.output, c.input);
        // The closing "`" line has a single character, so it is skipped as a short line and needs
        // no "end" after it, as "```" would.
        EXPECT_EQ(ReportCount(dec), 0);
        EXPECT_EQ(dec.inputPosition, static_cast<std::int64_t>(c.text.size()));
    }
}

// The (i >> 3) term keeps the bytes from repeating every 256: with seed 3, offsets 8 and 264 would
// both give 45 without it, and give 46 and 78 with it. A block misplaced by 256 bytes therefore
// shows.
std::string Pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131u + seed * 7u + (i >> 3)) & 0xFFu);
    return s;
}

class RoundTrip : public BothPaths {};
TARVIMO_BOTH_PATHS(RoundTrip);

// Lengths to 200 take in the empty input, four full lines (180 bytes) and every size of last line
// and last group.
TEST_P(RoundTrip, EveryLengthUpTo200SurvivesBothMethods) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        for (std::size_t n = 0; n <= 200; ++n) {
            const std::string input = Pattern(n, static_cast<unsigned>(n));
            const RunRecord enc = RunEncode(input, Opts(method));
            const RunRecord dec = RunDecode(enc.output, Opts(method));
            ASSERT_EQ(dec.output, input) << "method " << int{method} << ", length " << n;
            ASSERT_EQ(ReportCount(dec), 0);
        }
    }
}

// 256 leaves 1 when divided by 3, so in the second copy each value falls one place further within
// its group than in the first.
TEST_P(RoundTrip, AllByteValuesSurviveBothMethods) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const RunRecord enc = RunEncode(all + all, Opts(method));
        EXPECT_EQ(RunDecode(enc.output, Opts(method)).output, all + all);
    }
}

TEST_P(RoundTrip, LargeInputCrossesTheBatchesIntact) {
    // Larger than the fast path's batches and buffers, so their edges fall inside the text.
    const std::string input = Pattern(300'007, 3);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const RunRecord enc = RunEncode(input, Opts(method));
        const RunRecord dec = RunDecode(enc.output, Opts(method));
        // Compared inside EXPECT_TRUE, so a failure does not print two strings of some 300,000
        // bytes.
        EXPECT_TRUE(dec.output == input) << "method " << int{method};
        EXPECT_EQ(dec.inputPosition, static_cast<std::int64_t>(enc.output.size()));
    }
}

class EncodeRun : public BothPaths {};
TARVIMO_BOTH_PATHS(EncodeRun);

// Unlike decoding, encoding ignores where the input stands: it goes back to 0 before BeginEncode,
// so all of "foobar" is encoded despite the start at 4. The output is back at 0 by the time
// EndEncode is raised.
TEST_P(EncodeRun, StartsAtTheInputsFirstByteAndLeavesTheOutputAtZero) {
    RunOptions o = Opts(uuBase64);
    o.inputStart = 4;
    o.outputStart = 3; // writing starts where the output stands
    const RunRecord run = RunEncode("foobar", o);
    EXPECT_EQ(run.output, "Zm9vYmFy\r\n");
    EXPECT_EQ(run.inputPosition, 6);
    EXPECT_EQ(run.outputPosition, 0);
    const std::vector<std::string> events = {"BeginEncode in@0 out@3", "EndEncode in@6 out@0"};
    EXPECT_EQ(run.events, events);
}

TEST_P(EncodeRun, ShortReadsStillBreakLinesEvery45Bytes) {
    // A pipe delivers what it has; the text must not depend on it (a short line in the middle
    // of MIME text would end with "=" and cut decoding short).
    const std::string input = Pattern(1000, 9);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const RunRecord whole = RunEncode(input, Opts(method));
        // 44 and 46 fall on either side of a line's 45 bytes, and 4096 exceeds the whole input.
        for (const std::size_t chunk : {1u, 7u, 44u, 46u, 4096u}) {
            RunOptions o = Opts(method);
            o.chunk = chunk;
            EXPECT_EQ(RunEncode(input, o), whole) << "chunk " << chunk;
        }
    }
}

TEST_P(EncodeRun, WorksSilentlyWithoutHandlers) {
    TMemoryStream in("abc"), out;
    TTextCodec codec;
    UsePath(codec, GetParam());
    codec.Method = uuCode;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Encode();
    EXPECT_EQ(out.Bytes(), "#86)C\r\n`\r\n");
    // A lone "```" is a zero count with no "end" after it, which calls for a report. The codec is
    // reused with new streams, and Method stays uuCode.
    TMemoryStream text("```\r\n"), bytes;
    codec.InputStream = &text;
    codec.OutputStream = &bytes;
    codec.Decode(); // a report with nobody to show it to is dropped
    EXPECT_EQ(bytes.Bytes(), "");
}

TEST(Alphabet, LoadsTheTableOfTheMethodAndIgnoresHighBits) {
    TTextCodec codec;
    EXPECT_EQ(codec.Alphabet[0], '\0');
    codec.Method = uuCode;
    codec.LoadAlphabet();
    EXPECT_EQ(std::string(codec.Alphabet.begin(), codec.Alphabet.end()),
              "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_");
    EXPECT_EQ(codec.SixBitsToChar(45), 'M');
    EXPECT_EQ(codec.SixBitsToChar(0xC1), '!');
    codec.Method = uuBase64;
    codec.LoadAlphabet();
    EXPECT_EQ(std::string(codec.Alphabet.begin(), codec.Alphabet.end()),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    EXPECT_EQ(codec.SixBitsToChar(0xFF), '/');
}

// Codes below 32 wrap round rather than go negative: '\0' less 32 is -32 and must give 32, where
// C++'s % would give -32. 'a' is 97 - 32 = 65, so 1, the same as '!'.
TEST(UUCharValue, IsTheCodeLess32Modulo64) {
    const struct {
        char c;
        int value;
    } cases[] = {{'`', 0}, {' ', 0},    {'!', 1},    {'M', 45}, {'_', 63},
                 {'a', 1}, {'\xA0', 0}, {'\xE0', 0}, {'\0', 32}};
    for (const auto& c : cases)
        EXPECT_EQ(TTextCodec::UUCharValue(c.c), c.value) << Printable(std::string(1, c.c));
}

} // namespace
} // namespace tarvimo::test
