// Lines too long to hold (text written without line breaks is one line as long as the file):
// the decoders take them in pieces, with the bytes and outcome of the whole line, in memory
// that does not grow with the line.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CodecHarness.h"
#include "codec/LineRules.h"
#include "codec/TextCodec.h"
#include "support/Stream.h"

namespace tarvimo::test {
namespace {

struct LineResult {
    std::string bytes;
    bool ends = false;
    bool operator==(const LineResult&) const = default;
};

// The reader's side of a MimeLine: `raw` is the line as read, up to its LF and with its CR;
// `cuts` are where the reader's reads end. Whatever the machine leaves is handed over again
// with the next read's characters, and the CR is dropped from the rest at the end.
LineResult FeedInPieces(std::string_view raw, const std::vector<std::size_t>& cuts) {
    LineResult r;
    const auto put = [&r](std::uint8_t b) { r.bytes += static_cast<char>(b); };
    codec::MimeLine rules;
    std::string held;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        held.append(raw.substr(from, cut - from));
        from = cut;
        held.erase(0, rules.Feed(held, true, put));
    }
    held.append(raw.substr(from));
    if (!held.empty() && held.back() == '\r')
        held.pop_back();
    (void)rules.Feed(held, false, put);
    r.ends = rules.Ends();
    return r;
}

LineResult Whole(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    LineResult r;
    r.ends = codec::DecodeMimeLine(raw, [&r](std::uint8_t b) { r.bytes += static_cast<char>(b); });
    return r;
}

TEST(MimeLine, ALineCutAnywhereDecodesAsTheWholeLine) {
    // Each line meets a rule near where a cut may fall: the checks on the first characters,
    // the leading non-digits, a padded group in the middle, junk inside groups, a group cut by
    // the line's end, and a CR that is or is not the one before the LF.
    const std::vector<std::string> lines = {
        "",
        "ab",
        "abc",
        "Zg",
        "Zg\r",
        "====Zm9vYmFyYmF6cXV4",
        "begin-base64 644 f.bin",
        "begin-base64",
        "   \t  Zm9vYmFyYmF6",
        "-.,:;<>?@[]^_`Zm9v",
        "  -\rZm9vYmFy",
        "   =Zm9vYmFy",
        // The last character is never a stop, nor the start of data: only the reader's CR
        // tells it from the others until the LF comes. (Pieces are taken from the 13th
        // character on, once "begin-base64 " can be ruled out.)
        "                -=",
        "                -=\r",
        "                -\r\r",
        "................Z\r",
        "=Zm9v",
        "Zm9vYmFy\r",
        "Zm9vYmFy\r\r",
        "Zm9vYg==Zm9vYmFy",
        "Zm9vYmE=Zm9v",
        "Zm9vY",
        "Zm9vYm",
        "Zm9vYmE",
        "Zm9v YmFy\x80\x01YmF6",
        "Zm.9vYm-Fy",
        "QUJD\rQUJD\rQUJD",
        "                              ",
        "Zm9vYmFyYmF6cXV4cXV1eA==",
    };
    for (const std::string& raw : lines) {
        SCOPED_TRACE(Printable(raw));
        const LineResult whole = Whole(raw);
        for (std::size_t a = 0; a <= raw.size(); ++a) {
            EXPECT_EQ(FeedInPieces(raw, {a}), whole) << "cut at " << a;
            for (std::size_t b = a; b <= raw.size(); ++b)
                ASSERT_EQ(FeedInPieces(raw, {a, b}), whole) << "cuts at " << a << ", " << b;
        }
    }
}

TEST(MimeLine, RandomLinesInRandomPiecesDecodeAsWhole) {
    std::mt19937 rng(1215);
    const auto pick = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
                                 "==== \t\r-.:\x80\x01";
    for (int round = 0; round < 2000; ++round) {
        std::string raw(pick(300), '\0');
        for (char& c : raw)
            c = pick(4) == 0 ? kChars[64 + pick(sizeof kChars - 65)] : kChars[pick(64)];
        if (pick(2) == 0)
            raw += '\r';
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < raw.size();) {
            at += 1 + pick(40);
            cuts.push_back(std::min(at, raw.size()));
        }
        ASSERT_EQ(FeedInPieces(raw, cuts), Whole(raw)) << Printable(raw);
    }
}

TEST(UULine, TheHeadOfALongLineDecodesAsTheWholeLine) {
    std::mt19937 rng(45);
    for (int round = 0; round < 200; ++round) {
        std::string raw(codec::UULine::kHeadChars + rng() % 300, '\0');
        for (char& c : raw)
            c = static_cast<char>(32 + rng() % 64);
        if (round % 3 == 0)
            raw.replace(0, 6, "begin ");
        codec::UULine head;
        EXPECT_EQ(head.Feed(raw), raw.size());
        std::string whole, fromHead;
        const auto a = codec::DecodeUULine(raw, [&](std::uint8_t b) { whole += static_cast<char>(b); });
        const auto b =
            codec::DecodeUULine(head.Line("rest"), [&](std::uint8_t c) { fromHead += static_cast<char>(c); });
        EXPECT_EQ(a, b);
        EXPECT_EQ(whole, fromHead);
    }
}

// Whole texts on both paths, with lines far longer than what the readers hold.
class LongLines : public BothPaths {};
TARVIMO_BOTH_PATHS(LongLines);

// Three times what the readers hold of a line, and a multiple of 3 bytes: no padded group.
constexpr std::size_t kLongBytes = 196'608 + 999;
static_assert(kLongBytes > 3 * codec::kHeldLine);

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Our own MIME text of the bytes with its line breaks taken out: one line.
std::string OneLineMime(const std::string& bytes) {
    RunOptions o;
    o.method = uuBase64;
    std::string text = RunEncode(bytes, o).output;
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

TEST_P(LongLines, TextWithoutLineBreaksDecodesToItsBytes) {
    const std::string bytes = RandomBytes(kLongBytes, 7);
    const std::string text = OneLineMime(bytes);
    const std::string other = RandomBytes(5000, 8);
    const struct {
        std::string name, text, bytes;
    } cases[] = {
        {"alone", text, bytes},
        {"with CR LF", text + "\r\n", bytes},
        {"then more lines", text + "\r\n" + OneLineMime(other) + "\r\n", bytes + other},
        {"leading blanks and junk", "   -- " + text + "\r\n", bytes},
        // A padded group closing a long line ends decoding after it.
        {"padded at its end", text + OneLineMime("ab") + "\r\n" + OneLineMime(other), bytes + "ab"},
        // Decoding ends at once at a "=" among the leading characters of the line after.
        {"then a line that stops", text + "\r\n  =" + OneLineMime(other), bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord run = RunDecode(c.text, Opts(uuBase64));
        EXPECT_EQ(run.error, "");
        EXPECT_TRUE(run.output == c.bytes)
            << "output of " << run.output.size() << " bytes, expected " << c.bytes.size();
    }
}

TEST_P(LongLines, AUULineKeepsItsHeadAndPassesOverTheRest) {
    // "#86)C" is "abc"; what follows on the line is never decoded, however long.
    const std::string tail(kLongBytes, 'M');
    const struct {
        std::string text, bytes;
        int reports;
    } cases[] = {
        {"#86)C" + tail + "\r\n#86)C\r\n`\r\nend\r\n", "abcabc", 0},
        {"#86)C\r\n```\r\nend" + tail + "\r\n", "abc", 1}, // not "end" when longer
        {"`" + tail + "\r\nend\r\n", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text.substr(0, 12)));
        const RunRecord run = RunDecode(c.text, Opts(uuCode));
        EXPECT_EQ(run.output, c.bytes);
        EXPECT_EQ(ReportCount(run), c.reports);
        EXPECT_EQ(run.inputPosition, static_cast<std::int64_t>(c.text.size()));
    }
}

#if defined(__linux__)
// A stream that makes one MIME line of `size` characters ("QUJD" over and over, "ABC" when
// decoded) without holding it, and one that checks and counts what is written to it.
class GeneratedLine final : public TStream {
public:
    explicit GeneratedLine(std::int64_t size) : size_(size) {}
    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override { pos_ = pos; }
    [[nodiscard]] std::int64_t Size() override { return size_; }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t n = 0;
        for (; n < count && pos_ < size_; ++n, ++pos_)
            out[n] = "QUJD"[pos_ % 4];
        return n;
    }
    std::size_t Write(const void*, std::size_t) override { return 0; }

private:
    std::int64_t size_;
    std::int64_t pos_ = 0;
};

class CheckingSink final : public TStream {
public:
    std::int64_t written = 0;
    bool allAbc = true;
    [[nodiscard]] std::int64_t Position() override { return written; }
    void SetPosition(std::int64_t pos) override { written = pos; }
    [[nodiscard]] std::int64_t Size() override { return written; }
    [[nodiscard]] std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override {
        const auto* p = static_cast<const char*>(buffer);
        for (std::size_t i = 0; i < count; ++i)
            allAbc = allAbc && p[i] == "ABC"[(written + static_cast<std::int64_t>(i)) % 3];
        written += static_cast<std::int64_t>(count);
        return count;
    }
};

// The kernel's record of this process's resident memory, in KiB: now, and the peak since the
// last reset.
std::int64_t StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":"))
            return std::stoll(line.substr(key.size() + 1));
    return -1;
}

TEST_P(LongLines, MemoryDoesNotGrowWithTheLine) {
    // Writing 5 to clear_refs starts a new peak from what is resident now.
    std::ofstream reset("/proc/self/clear_refs");
    reset << '5' << std::flush;
    if (!reset || StatusKiB("VmHWM") < 0)
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    constexpr std::int64_t kLine = 24 * 1024 * 1024;
    GeneratedLine in(kLine);
    CheckingSink out;
    const std::int64_t before = StatusKiB("VmRSS");
    TTextCodec codec;
    codec.Method = uuBase64;
    UsePath(codec, GetParam());
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Decode();
    EXPECT_EQ(out.written, kLine / 4 * 3);
    EXPECT_TRUE(out.allAbc);
    // A line held whole would cost at least its 24 MiB.
    EXPECT_LT(StatusKiB("VmHWM") - before, 8 * 1024);
}
#endif

} // namespace
} // namespace tarvimo::test
