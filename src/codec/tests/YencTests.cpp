// yEnc data lines: one table of cases through the plain decoder and through every set of
// kernels, then the kernels against the portable set on random text full of escapes and line
// ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/Yenc.h"

namespace tarvimo::codec {

// GoogleTest finds this by argument-dependent lookup, which does not search an unnamed namespace,
// so it has to stand outside the one below.
void PrintTo(const YencKernelChoice& k, std::ostream* os) {
    *os << k.name;
}

namespace {

// A byte as the encoder writes it, escaping what yEnc writers escape.
std::string Enc(std::uint8_t b) {
    // The sum wraps at 256: byte 0xD6 becomes 0, a NUL, and is written as "=@" (0 + 64). Byte 0x13
    // becomes '=' (61) and is written as "=}" (61 + 64 = 125).
    const auto c = static_cast<char>(static_cast<std::uint8_t>(b + 42));
    if (c == '\0' || c == '\n' || c == '\r' || c == '=')
        return std::string{'=', static_cast<char>(static_cast<std::uint8_t>(c + 64))};
    return std::string(1, c);
}

// Adds no line breaks; a caller that needs a whole line appends the line end itself.
std::string Enc(const std::string& bytes) {
    std::string s;
    for (const char b : bytes)
        s += Enc(static_cast<std::uint8_t>(b));
    return s;
}

// `taken` counts line ends and is either 0 or ends just after an LF, because the kernels take
// whole lines only. The line-by-line test relies on this to find each LF.
struct Case {
    const char* what;
    std::string text;  // whole lines with their line ends
    std::string bytes; // what the kernels give
    std::size_t taken; // characters the kernels take
};

std::vector<Case> Cases() {
    const std::string all = [] {
        std::string s;
        for (int b = 0; b < 256; ++b)
            s += static_cast<char>(b);
        return s;
    }();
    // 'x' is 120, and 120 - 42 = 78 is 'N', the byte expected 200 times below.
    const std::string line = std::string(200, 'x');
    // Decoding subtracts 42, and 64 more after '=': "klm" gives "ABC", and '=' with 0x6A gives 106
    // - 64 - 42 = 0. In a row that stops early, `taken` covers just the lines before the stop, so
    // "klm\r\n=yend size=3\r\n" gives 5. Some expected strings are split after a hex escape
    // because a following 'A' would be read as one more hex digit.
    return {
        {"plain characters", "klm\r\n", "ABC", 5},
        {"LF only", "klm\nklm\n", "ABCABC", 8},
        {"every byte escaped where writers escape", Enc(all) + "\r\n", all, Enc(all).size() + 2},
        {"escape at line start", "=@kl\r\n", std::string("\xD6") + "AB", 6},
        {"escape at line end before CR LF", "kl=}\r\n", "AB\x13", 6},
        {"NUL, LF, CR and = escaped", "=\x6A=\x4A=\x4D=\x7D\r\n", std::string("\0\xE0\xE3\x13", 4), 10},
        {"any escaped byte is taken", "=A=z=\xFF\r\n", "\xD7\x10\x95", 8},
        {"an escaped line end character", "=\n", "", 0},
        {"a bare CR inside a line is dropped", "k\rl\r\n", "AB", 5},
        {"a long line", line + "\n", std::string(200, 'N'), 201},
        {"stops before a keyword line", "klm\r\n=yend size=3\r\n", "ABC", 5},
        {"stops before a leading dot", "klm\r\n..klm\r\n", "ABC", 5},
        {"takes lines that open with one dot, one dash or an F", ".k\n-k\nFk\n.\n-\r\nF\n",
         "\x04"
         "A\x03"
         "A\x1C"
         "A\x04\x03\x1C",
         16},
        {"stops before a possible boundary", "klm\n--b\n", "ABC", 4},
        {"stops before an empty line", "klm\n\nklm\n", "ABC", 4},
        {"stops before a line that may open a message", "klm\nFrom a\n", "ABC", 4},
        {"stops before a line that may be blank", "klm\n \t\nklm\n", "ABC", 4},
        {"stops before a line that starts with a TAB", "klm\n\tk\n", "ABC", 4},
        {"stops before an escape at the line end", "klm\nkl=\r\nm\n", "ABC", 4},
        {"stops before a line without its end", "klm\nkl", "ABC", 4},
        {"a leading =y is a keyword but =Y is data", "=Ykl\n",
         "\xEF"
         "AB",
         5},
        {"takes nothing at a keyword", "=ybegin line=128\n", "", 0},
    };
}

// DecodeYencPiece knows nothing of lines or keywords, so the test cuts the text at each LF and
// stops at `taken`. The CR stays in the piece and the decoder has to drop it. Rows that take
// nothing make no call at all.
TEST(YencPiece, DecodesEachCaseLineByLine) {
    for (const Case& c : Cases()) {
        std::string got;
        std::size_t start = 0;
        while (start < c.taken) {
            const std::size_t nl = c.text.find('\n', start);
            std::string_view text(c.text.data() + start, nl - start);
            // One byte per character is enough room, since an escape uses two characters for one
            // byte and a CR yields none.
            std::vector<std::uint8_t> out(text.size());
            bool escape = false;
            const std::size_t n = DecodeYencPiece(text, out.data(), escape);
            EXPECT_FALSE(escape) << c.what;
            got.append(reinterpret_cast<const char*>(out.data()), n);
            start = nl + 1;
        }
        EXPECT_EQ(got, c.bytes) << c.what;
    }
}

TEST(YencPiece, CarriesAnEscapeFromOnePieceToTheNext) {
    const std::string text = Enc(std::string("\0ab=\n\r", 6));
    // Cuts at 0 and at the full size hand over an empty piece, which must decode to nothing. The
    // second call writes behind the first one's bytes and receives the same escape flag.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::uint8_t out[16];
        bool escape = false;
        std::size_t n = DecodeYencPiece(std::string_view(text).substr(0, cut), out, escape);
        n += DecodeYencPiece(std::string_view(text).substr(cut), out + n, escape);
        EXPECT_FALSE(escape);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), std::string("\0ab=\n\r", 6)) << cut;
    }
    std::uint8_t out[4];
    // A trailing '=' yields no byte of its own: "k=" gives only 'A' and leaves the flag set for
    // the next piece.
    bool escape = false;
    EXPECT_EQ(DecodeYencPiece("k=", out, escape), 1u);
    EXPECT_TRUE(escape);
}

class YencKernelsTest : public ::testing::TestWithParam<YencKernelChoice> {
protected:
    // A skip in SetUp keeps the test body from running, so kernels this machine does not support
    // are never called.
    void SetUp() override {
        if (!GetParam().Supported())
            GTEST_SKIP() << GetParam().name << ": " << GetParam().missing;
    }
    [[nodiscard]] static const YencKernels& K() { return *GetParam().kernels; }
};
std::string KernelName(const ::testing::TestParamInfo<YencKernelChoice>& param) {
    return std::string(param.param.name);
}
// begin() and end() come from two separate calls, so AllYencKernels must return views of the same
// storage each time.
INSTANTIATE_TEST_SUITE_P(Kernels, YencKernelsTest,
                         ::testing::ValuesIn(AllYencKernels().begin(), AllYencKernels().end()), KernelName);

TEST(YencKernelList, NamesThePortableSetFirstAndChoosesTheWidestSupported) {
    const auto all = AllYencKernels();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().name, "Portable");
    // The loop overwrites this with each supported set, so the last one wins. The list must
    // therefore run from the narrowest set to the widest.
    const YencKernels* widest = nullptr;
    for (const YencKernelChoice& k : all) {
        EXPECT_EQ(k.Supported(), k.missing.empty()) << k.name;
        if (k.Supported())
            widest = k.kernels;
    }
    EXPECT_EQ(&BestYencKernels(), widest);
}

// The output holds exactly what the input's length allows, so that a kernel writing past it
// trips AddressSanitizer.
YencTaken RunKernel(const YencKernels& k, const std::string& text, std::string& bytes) {
    // A copy of exactly the text's size, because a std::string keeps a NUL behind its last
    // character and reading one too far there would go unnoticed.
    std::vector<char> in(text.begin(), text.end());
    std::vector<std::uint8_t> out(text.size());
    // For empty text both pointers may be null, so a kernel must not touch them when the size is
    // 0.
    const YencTaken t = k.decodeLines(in.data(), in.size(), out.data());
    bytes.assign(reinterpret_cast<const char*>(out.data()), t.bytes);
    return t;
}

TEST_P(YencKernelsTest, DecodeTheTableOfCases) {
    for (const Case& c : Cases()) {
        std::string bytes;
        const YencTaken t = RunKernel(K(), c.text, bytes);
        EXPECT_EQ(t.chars, c.taken) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        // The expected line count is the number of LFs within the characters taken; lines after
        // the stop do not count.
        std::uint64_t lines = 0;
        for (std::size_t i = 0; i < c.taken; ++i)
            lines += c.text[i] == '\n' ? 1 : 0;
        EXPECT_EQ(t.lines, lines) << c.what;
    }
}

// Each special sequence at every place relative to a step's edges (the widest step is 64
// characters, and a whole step looks two past its end).
TEST_P(YencKernelsTest, AgreeWithThePortableSetAtEveryPlaceInAStep) {
    // The first set in the list is the reference. It is itself held to the table of cases, so
    // agreeing with it carries meaning for the others.
    const YencKernels& portable = *AllYencKernels().front().kernels;
    static const char* const pieces[] = {"=}",   "=}=}", "==",   "=\r\n", "\r",   "\r\n", "\n",  "\n.",
                                         "\n-",  "\n=y", "\n=}", "\n\n",  "=\n",  "\nF",  "\n ", "\n\t",
                                         "\n..", "\n--", "\nFr", "\n.-",  "\n-.", "\nrF"};
    for (const char* piece : pieces) {
        // 140 places go past two of the widest steps, and the 150 characters after the piece keep
        // full steps running behind it. With "\n=y" at 3, the text opens "kkk\n=yl", and a kernel
        // takes 4 characters and 1 line.
        for (std::size_t at = 0; at < 140; ++at) {
            const std::string text = std::string(at, 'k') + piece + std::string(150, 'l') + "\r\nklm\r\n";
            std::string want;
            std::string got;
            const YencTaken p = RunKernel(portable, text, want);
            const YencTaken k = RunKernel(K(), text, got);
            // ASSERT ends the test at the first difference, so one fault does not print thousands
            // of follow-up failures.
            ASSERT_EQ(k.chars, p.chars) << piece << " at " << at;
            ASSERT_EQ(k.lines, p.lines) << piece << " at " << at;
            ASSERT_EQ(got, want) << piece << " at " << at;
        }
    }
}

TEST_P(YencKernelsTest, AgreeWithThePortableSetOnRandomText) {
    // The fixed seed repeats the same texts on every run, so a reported round number is enough to
    // find the failing text again.
    std::mt19937 rng(5);
    const YencKernels& portable = *AllYencKernels().front().kernels;
    for (int round = 0; round < 6000; ++round) {
        std::string text;
        const std::size_t lines = 1 + rng() % 6;
        for (std::size_t l = 0; l < lines; ++l) {
            // About a quarter of the lines have under 8 characters; the rest have 20 to 159,
            // enough for some to span more than two 64-character steps.
            const std::size_t width = rng() % 4 == 0 ? rng() % 8 : 20 + rng() % 140;
            // Line starts the kernels stop before, and look-alikes they take.
            static const char* const starts[] = {".",  "-",  "=y", "=Y", "\r", "==", "=\r", "F",
                                                 "Fr", "..", "--", ".-", "rF", " ",  "\t"};
            if (rng() % 6 == 0)
                text += starts[rng() % std::size(starts)];
            for (std::size_t i = 0; i < width; ++i) {
                // Five values in 64 place a special character on purpose, and an LF among them
                // splits the line. The other bytes are fully random and can be special too.
                const unsigned kind = rng() % 64;
                text += kind == 0   ? '='
                        : kind == 1 ? '\r'
                        : kind == 2 ? '.'
                        : kind == 3 ? '-'
                        : kind == 4 ? '\n'
                                    : static_cast<char>(rng() % 256);
            }
            text += rng() % 2 ? "\r\n" : "\n";
        }
        // Cuts about a third of the texts anywhere from empty to full length, so that some end
        // inside a line or just after an '='.
        if (rng() % 3 == 0)
            text.resize(rng() % (text.size() + 1));
        std::string want;
        std::string got;
        const YencTaken p = RunKernel(portable, text, want);
        const YencTaken k = RunKernel(K(), text, got);
        ASSERT_EQ(k.chars, p.chars) << "round " << round;
        ASSERT_EQ(k.lines, p.lines) << "round " << round;
        ASSERT_EQ(got, want) << "round " << round;
    }
}

} // namespace
} // namespace tarvimo::codec
