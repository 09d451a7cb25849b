// Regression tests, one per mended fault of the line reader, the streams and the decoders.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CodecHarness.h"
#include "codec/TextCodec.h"
#include "support/Exceptions.h"
#include "support/Stream.h"

namespace tarvimo::test {
namespace {

// F1: the line reader. Each case lists the lines that successive calls give and where each
// call leaves the stream.
TEST(F1_ReadLine, TakesEveryByteUpToTheLFAndAlwaysMovesOn) {
    using Lines = std::vector<std::pair<std::string, std::int64_t>>;
    const std::string longLine(500, 'x');
    // Only LF ends a line; one CR just before it, or before the end of the text, is dropped. So
    // "a\r\r\nb" gives "a\r" and stands at 4, while the CR inside "a\rb" stays. The stream must
    // stand just past the LF, even if the reader took in more than that.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {{"", 0}}},
        {"abc\r\n", {{"abc", 5}}},
        {"abc\nde\n", {{"abc", 4}, {"de", 7}}},
        {"\n\r\n", {{"", 1}, {"", 3}}},
        {"a\r\r\nb", {{"a\r", 4}, {"b", 5}}},
        {"abc", {{"abc", 3}}},
        {"abc\r", {{"abc", 4}}},
        {"a\rb\r\n", {{"a\rb", 5}}},
        {longLine + "\r\nz", {{longLine, 502}, {"z", 503}}},
        {longLine, {{longLine, 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text.substr(0, 20)));
        // One-byte reads part every CR from its LF, and a short read must not be taken for the end
        // of the stream.
        for (const std::size_t chunk : {0u, 1u, 3u}) {
            FaultyStream s(c.text);
            s.chunk = chunk;
            for (const auto& [line, pos] : c.lines) {
                EXPECT_EQ(TTextCodec::ReadLine(s), line);
                EXPECT_EQ(s.Position(), pos);
            }
            // At the end a further call gives an empty line and does not move, so the text alone
            // does not tell the end from a blank line.
            EXPECT_EQ(TTextCodec::ReadLine(s), "");
            EXPECT_EQ(s.Position(), static_cast<std::int64_t>(c.text.size()));
        }
    }
}

class F1_Decoders : public BothPaths {};
TARVIMO_BOTH_PATHS(F1_Decoders);

TEST_P(F1_Decoders, LFOnlyLongAndUnterminatedLinesDecodeExactly) {
    // 57 bytes make 19 whole groups, 76 characters without padding, so copies can be joined in one
    // line or follow on separate lines without ending decoding.
    const std::string b64of57 =
        "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4gVGhlIHF1aWNrIGJy";
    const std::string plain57 = "The quick brown fox jumps over the lazy dog. The quick br";
    std::string b64long, plainLong;
    for (int i = 0; i < 5; ++i) {
        b64long += b64of57;
        plainLong += plain57;
    }
    const struct {
        UUMethods method;
        std::string text, bytes;
    } cases[] = {
        {uuBase64, b64of57 + "\n" + b64of57 + "\n", plain57 + plain57},
        {uuBase64, b64long + "\r\n", plainLong},
        {uuBase64, b64of57 + "\r\nZm9v", plain57 + "foo"},
        {uuBase64, "Zm9v\r\nYmFy\r", "foobar"},
        {uuCode, "#86)C\n!80\n`\n", "abca"},
        {uuCode, "#86)C\r\n!80", "abca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text.substr(0, 30)));
        const RunRecord run = RunDecode(c.text, Opts(c.method));
        EXPECT_EQ(run.output, c.bytes);
        EXPECT_EQ(run.inputPosition, static_cast<std::int64_t>(c.text.size()));
    }
}

// As UU the single line has a count of 33 ('A' is 65 - 32) and what lies beyond its need is
// ignored; as Base64 it is 250 groups. What matters is that decoding reaches 1000 and returns, so
// the bytes are not compared.
TEST_P(F1_Decoders, TextWithoutAnyLineEndEnds) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        const RunRecord run = RunDecode(std::string(1000, 'A'), Opts(method));
        EXPECT_EQ(run.inputPosition, 1000);
        EXPECT_EQ(run.error, "");
    }
}

// F2: a stream that reports a short write without raising.
class F2_ShortWrite : public BothPaths {};
TARVIMO_BOTH_PATHS(F2_ShortWrite);

TEST_P(F2_ShortWrite, RaisesInsteadOfReportingSuccess) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        // The text gives bytes to write under both methods: "Zm9v" is a Base64 line, and as UU its
        // 'Z' is a count of 58. Without output there would be no short write to detect.
        TMemoryStream text("Zm9v\r\n#86)C\r\n"), bytes("abc");
        FaultyStream out;
        out.writeShortBy = 1;
        TTextCodec codec;
        UsePath(codec, GetParam());
        codec.Method = method;
        codec.OutputStream = &out;
        codec.InputStream = &bytes;
        EXPECT_THROW(codec.Encode(), EInOutError);
        codec.InputStream = &text;
        // The same codec runs again after the throw, so a failed Encode must leave it able to
        // start a Decode.
        EXPECT_THROW(codec.Decode(), EInOutError);
    }
}

// F3: a device that delivers nothing before its end.
class F3_StalledRead : public BothPaths {};
TARVIMO_BOTH_PATHS(F3_StalledRead);

TEST_P(F3_StalledRead, RaisesInsteadOfLooping) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        RunOptions o = Opts(method);
        // One read delivers 12 bytes and the next none, though 88 remain. An empty read before the
        // stream's size is reached is an error here, not the end.
        o.readsBeforeStall = 1;
        o.chunk = 12; // whole groups, so the MIME line does not end decoding by itself
        const RunRecord enc = RunEncode(std::string(100, 'x'), o);
        EXPECT_TRUE(enc.error.starts_with("Read error")) << enc;
        EXPECT_EQ(enc.events.back(), "EndEncode in@12 out@0");
        const RunRecord dec = RunDecode(std::string(100, 'A'), o);
        EXPECT_TRUE(dec.error.starts_with("Read error")) << dec;
        // A failed encode still raises EndEncode, with the input where reading stopped, while a
        // failed decode does not get as far as EndDecode.
        EXPECT_FALSE(dec.events.back().starts_with("EndDecode"));
    }
}

// F4: positions past 4 GiB. The stream shifts a small text to a far offset.
class FarStream final : public TStream {
public:
    // 5 GiB + 7 is 5,368,709,127; cut to 32 bits it would become 1,073,741,831, so a position kept
    // in a narrower type shows.
    static constexpr std::int64_t kOffset = (std::int64_t{5} << 30) + 7;
    explicit FarStream(std::string_view bytes) : inner_(bytes) {}
    [[nodiscard]] std::int64_t Position() override { return inner_.Position() + kOffset; }
    // Positions below kOffset become negative inside, so 0 is no valid place to seek to. Encoding
    // goes back to 0 first, so this stream suits decoding only.
    void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos - kOffset); }
    // Shifted like the position, so that size less position is still the number of bytes left.
    [[nodiscard]] std::int64_t Size() override { return inner_.Size() + kOffset; }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override {
        return inner_.Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override { return inner_.Write(buffer, count); }

private:
    TMemoryStream inner_;
};

class F4_LargeOffsets : public BothPaths {};
TARVIMO_BOTH_PATHS(F4_LargeOffsets);

TEST_P(F4_LargeOffsets, DecodingFarIntoTheInputKeepsItsPlace) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        const std::string text = method == uuCode ? "#86)C\r\n```\r\nxyz\r\n!80\r\n" : "Zm9v\r\nYmFy\r\n";
        FarStream in(text);
        in.SetPosition(FarStream::kOffset);
        TMemoryStream out;
        TTextCodec codec;
        UsePath(codec, GetParam());
        codec.Method = method;
        codec.InputStream = &in;
        codec.OutputStream = &out;
        std::vector<std::int64_t> reportedAt;
        // The handler asks the stream itself, so the input has to stand just past the tested line
        // while the report is made: 7 + 5 + 5 = 17 bytes into the text.
        codec.OnMessage = [&](const std::string&) { reportedAt.push_back(in.Position()); };
        codec.Decode();
        EXPECT_EQ(out.Bytes(), method == uuCode ? "abca" : "foobar");
        EXPECT_EQ(in.Position(), FarStream::kOffset + static_cast<std::int64_t>(text.size()));
        const auto expectedReports = method == uuCode ? std::vector<std::int64_t>{FarStream::kOffset + 17}
                                                      : std::vector<std::int64_t>{};
        EXPECT_EQ(reportedAt, expectedReports);
    }
}

// F6: the header and trailer lines that other writers put around the data.
class F6_Wrappers : public BothPaths {};
TARVIMO_BOTH_PATHS(F6_Wrappers);

TEST_P(F6_Wrappers, BeginEndAndBeginBase64LinesGiveNoBytes) {
    // A "begin" line taken as UU data would give bytes, since 'b' is a count of 2 (98 - 32 = 66,
    // modulo 64). "endx" shows that a line merely starting with "end" is data: 'e' is a count of
    // 5, and n, d, x and a missing character are 14, 4, 24, 0, which pack into "8F" and a zero.
    // The second group lies wholly past the line's end and adds two more zeros.
    const struct {
        UUMethods method;
        std::string text, bytes;
        int reports;
    } cases[] = {
        {uuCode, "begin 644 abc.txt\n#86)C\n`\nend\n", "abc", 0},
        {uuCode, "begin 644 abc.txt\r\n#86)C\r\n`\r\nend\r\n", "abc", 0},
        {uuCode, "#86)C\r\nend\r\n", "abc", 0},
        {uuCode, "#86)C\r\nendx\r\n", "abc8F" + std::string(3, '\0'), 0},
        {uuBase64, "begin-base64 644 foo\nZm9v\n====\n", "foo", 0},
        {uuBase64, "begin-base64 644 foo\r\nZm9vYmFy\r\n====\r\n", "foobar", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        const RunRecord run = RunDecode(c.text, Opts(c.method));
        EXPECT_EQ(Printable(run.output), Printable(c.bytes));
        EXPECT_EQ(ReportCount(run), c.reports);
    }
}

// F7: groups whose characters lie past the line's end.
class F7_PastLineEnd : public BothPaths {};
TARVIMO_BOTH_PATHS(F7_PastLineEnd);

TEST_P(F7_PastLineEnd, CountsAsPadInMimeAndZeroInUU) {
    // "#86)" has a count of 3 but only three characters: 24, 22, 9 and a 0 pack into 61 62 40,
    // "ab@". "Mxx" promises 45 bytes; 24, 24 give 61 80 and the other 43 are zeros, so in UU the
    // count alone sets how many bytes come out.
    const struct {
        UUMethods method;
        std::string text, bytes;
    } cases[] = {
        {uuBase64, "Zm9vYg\r\nZm9v\r\n", "foob"}, // the missing "==" pads, so decoding ends
        {uuBase64, "Zm9vYmE\r\nZm9v\r\n", "fooba"},
        {uuCode, "#86)\r\n", "ab@"},
        {uuCode, "Mxx\r\n", "a\x80" + std::string(43, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(Printable(RunDecode(c.text, Opts(c.method)).output), Printable(c.bytes));
    }
}

} // namespace
} // namespace tarvimo::test
