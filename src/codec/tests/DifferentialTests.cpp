// The fast path against the plain one on random and adversarial text: every run must agree
// in bytes, events, reports, final positions and errors.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CodecHarness.h"

namespace tarvimo::test {
namespace {

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : rng_(seed) {}

    [[nodiscard]] std::string Bytes(std::size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = static_cast<char>(Pick(256));
        return s;
    }

    // A text made of pieces that the rules treat differently, mostly lines of the encoder's
    // own shape so that the fast path runs between the oddities.
    [[nodiscard]] std::string Text(std::size_t pieces) {
        static const char* const kMime = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        static const char* const kFixed[] = {
            "====", "===", "=",    "",     " ",   "`",   "end",   "endx", "begin 644 f", "begin-base64 644 f",
            "```",  "   ", "Zg==", "Zm8=", "!80", "--Z", "=Zm9v", "-\rZ", "Zm9vYg==Zm9v"};
        std::string t;
        for (std::size_t p = 0; p < pieces; ++p) {
            std::string line;
            const unsigned kind = Pick(100);
            if (kind < 45) { // a MIME line of a writer's width, now and then spoilt in one place
                static constexpr std::size_t kWidths[] = {60, 60, 64, 76, 120};
                const std::size_t width = kWidths[Pick(std::size(kWidths))];
                for (std::size_t i = 0; i < width; ++i)
                    line += kMime[Pick(64)];
                if (Pick(8) == 0)
                    line[Pick(width)] = "=.\r \x80-"[Pick(6)];
            } else if (kind < 80) { // a shaped UU line, now and then spoilt
                line.assign(1, 'M');
                for (int i = 0; i < 60; ++i)
                    line += static_cast<char>(32 + Pick(65));
                if (Pick(8) == 0)
                    line[Pick(61)] = "\x01\x7F\xFF`\r"[Pick(5)];
            } else if (kind < 88) {
                line = kFixed[Pick(std::size(kFixed))];
            } else if (kind < 94) { // a line of any length from the alphabets
                const std::size_t n = Pick(4) == 0 ? 150 + Pick(300) : Pick(80);
                for (std::size_t i = 0; i < n; ++i)
                    line += Pick(2) ? kMime[Pick(64)] : static_cast<char>(32 + Pick(65));
            } else {
                line = Bytes(Pick(40));
            }
            t += line;
            switch (Pick(10)) {
            case 0:
                t += "\n";
                break;
            case 1:
                t += "\r";
                break;
            case 2:
                t += "\r\r\n";
                break;
            default:
                t += "\r\n";
                break;
            }
        }
        if (Pick(3) == 0 && !t.empty())
            t.resize(Pick(static_cast<unsigned>(t.size())) + 1); // a truncated last line
        return t;
    }

    unsigned Pick(std::size_t n) {
        return static_cast<unsigned>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
    }

private:
    std::mt19937 rng_;
};

// The fast path with the kernels under test against the plain path.
class Differential : public EachKernel {
protected:
    void ExpectSameOnBothPaths(std::string_view text, RunOptions o, bool encode,
                               const std::string& what) const;
};
TARVIMO_EACH_KERNEL(Differential);

void Differential::ExpectSameOnBothPaths(std::string_view text, RunOptions o, bool encode,
                                         const std::string& what) const {
    o.fast = false;
    const RunRecord plain = encode ? RunEncode(text, o) : RunDecode(text, o);
    o.fast = true;
    o.kernels = GetParam().kernels;
    const RunRecord fast = encode ? RunEncode(text, o) : RunDecode(text, o);
    ASSERT_EQ(plain, fast) << what << " text \"" << Printable(text.substr(0, 300)) << "\"";
    // Made in place in an output stream's own buffers, as in a file's, the same.
    o.lendRoom = 1000;
    const RunRecord inPlace = encode ? RunEncode(text, o) : RunDecode(text, o);
    ASSERT_EQ(plain, inPlace) << what << ", made in the output's buffers, text \""
                              << Printable(text.substr(0, 300)) << "\"";
}

TEST_P(Differential, DecodersAgreeOnAdversarialText) {
    TextMaker maker(20261215);
    for (int round = 0; round < 400; ++round) {
        const std::string text = maker.Text(1 + maker.Pick(round < 350 ? 12 : 40));
        for (const UUMethods method : {uuCode, uuBase64}) {
            RunOptions o;
            o.method = method;
            static constexpr std::size_t kChunks[] = {0, 1, 7, 64};
            o.chunk = kChunks[maker.Pick(4)];
            o.inputStart = maker.Pick(4) == 0 && !text.empty() ? maker.Pick(text.size()) : 0;
            ExpectSameOnBothPaths(text, o, false, "round " + std::to_string(round));
        }
    }
}

TEST_P(Differential, DecodersAgreeAcrossTheFastBuffersEdges) {
    // Texts longer than the fast reader's buffer, with oddities scattered through them.
    TextMaker maker(77);
    for (int round = 0; round < 4; ++round) {
        const std::string text = maker.Text(5000);
        for (const UUMethods method : {uuCode, uuBase64}) {
            RunOptions o;
            o.method = method;
            o.chunk = round % 2 == 0 ? 0 : 4093;
            ExpectSameOnBothPaths(text, o, false, "round " + std::to_string(round));
        }
    }
}

TEST_P(Differential, DecodersAgreeOnLinesLongerThanTheFastBuffer) {
    // A line longer than anything the fast reader holds at once must be taken whole, as the
    // plain reader takes it, with shaped lines before and after it.
    TextMaker maker(4);
    const std::string shaped = maker.Text(30);
    for (const std::size_t length : {262'143u, 262'144u, 600'000u}) {
        std::string longLine;
        for (std::size_t i = 0; i < length; ++i)
            longLine += "QUJD"[i % 4];
        for (const std::string& tail : {std::string("\r\n"), std::string("\n"), std::string()}) {
            const std::string text = shaped + longLine + tail + shaped;
            for (const UUMethods method : {uuCode, uuBase64}) {
                for (const std::size_t chunk : {0u, 4093u}) {
                    RunOptions o;
                    o.method = method;
                    o.chunk = chunk;
                    ExpectSameOnBothPaths(text, o, false, "line of " + std::to_string(length));
                }
            }
        }
    }
}

TEST_P(Differential, DecodersAgreeOnBase64OfOtherWriters) {
    // Lines of other lengths go through the line rules, in 60-character runs where the fast
    // path can: every width, line end and spoilt character must still decode alike.
    TextMaker maker(76);
    for (int round = 0; round < 60; ++round) {
        const std::string bytes = maker.Bytes(maker.Pick(3000));
        RunOptions o;
        o.method = uuBase64;
        std::string flat = RunEncode(bytes, o).output;
        std::erase(flat, '\r');
        std::erase(flat, '\n');
        static constexpr std::size_t kWidths[] = {59, 60, 61, 64, 76, 121, 1000, 0};
        const std::size_t width = kWidths[maker.Pick(std::size(kWidths))];
        const char* const end = maker.Pick(2) ? "\r\n" : "\n";
        std::string text;
        for (std::size_t at = 0; at < flat.size(); at += width == 0 ? flat.size() : width)
            text += flat.substr(at, width == 0 ? flat.size() : width) + end;
        const bool spoilt = maker.Pick(2) == 0 && !text.empty();
        if (spoilt)
            text[maker.Pick(text.size())] = "=.\r -\x80"[maker.Pick(6)];
        const std::string what = "round " + std::to_string(round) + ", width " + std::to_string(width);
        ExpectSameOnBothPaths(text, o, false, what);
        // Lines hold whole groups when the width is a multiple of 4; other widths cut a group
        // at a line's end, where decoding stops.
        if (!spoilt && width % 4 == 0) {
            EXPECT_EQ(RunDecode(text, o).output, bytes) << what;
        }
    }
}

TEST_P(Differential, DecodersAgreeOnUUOfOtherWriters) {
    // The layout of uuencode writers: a begin line, "M" lines of 60 characters with LF or CR LF,
    // a shorter last line, the zero-count line and "end"; now and then one character spoilt.
    TextMaker maker(61);
    for (int round = 0; round < 60; ++round) {
        const std::string bytes = maker.Bytes(maker.Pick(4000));
        RunOptions o;
        o.method = uuCode;
        std::string lines = RunEncode(bytes, o).output;
        const bool lf = maker.Pick(3) != 0;
        if (lf)
            std::erase(lines, '\r');
        const std::string end = lf ? "\n" : "\r\n";
        std::string text = "begin 644 data.bin" + end + lines + "end" + end;
        const bool spoilt = maker.Pick(3) == 0;
        if (spoilt)
            text[maker.Pick(text.size())] = "a\x7F\r\n M"[maker.Pick(6)];
        const std::string what = "round " + std::to_string(round) + (lf ? ", LF" : ", CR LF");
        ExpectSameOnBothPaths(text, o, false, what);
        if (!spoilt) {
            EXPECT_EQ(RunDecode(text, o).output, bytes) << what;
        }
    }
}

TEST_P(Differential, EncodersAgreeOnRandomInputAndReads) {
    TextMaker maker(5);
    const std::size_t lengths[] = {0, 1, 44, 45, 46, 89, 90, 65519, 65520, 65521, 200'000};
    for (const std::size_t n : lengths) {
        const std::string input = maker.Bytes(n);
        for (const UUMethods method : {uuCode, uuBase64}) {
            for (const std::size_t chunk : {0u, 1000u, 65521u}) {
                RunOptions o;
                o.method = method;
                o.chunk = chunk;
                o.inputStart = static_cast<std::int64_t>(n / 2);
                ExpectSameOnBothPaths(input, o, true, "length " + std::to_string(n));
            }
        }
    }
}

} // namespace
} // namespace tarvimo::test
