// encode's text for other tools: wrapper lines, Base64 widths, LF line ends; and the text
// exactly as before when none of them is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "support/Files.h"

namespace tarvimo::cli::test {
namespace {

using Args = std::vector<std::string>;

// Runs encode from standard input to standard output. A failed run is recorded by EXPECT and the
// text is still returned, so the caller's own comparison is reported as well.
std::string Encoded(const Args& options, const std::string& input) {
    FakeConsole con;
    con.stdinBytes = input;
    Args args = {"encode"};
    args.insert(args.end(), options.begin(), options.end());
    // The two dashes go last, so they are read as INPUT and OUTPUT after whatever options the case
    // gives.
    args.insert(args.end(), {"-", "-"});
    EXPECT_EQ(con.Run(args), kDone) << con.err;
    return con.stdoutBytes;
}

// The codec's own text with its line ends dropped, cut into lines of `cols` (0: one line).
std::string Rewrapped(const std::string& crlfText, std::size_t cols, const std::string& eol) {
    std::string chars;
    for (const char c : crlfText)
        if (c != '\r' && c != '\n')
            chars += c;
    std::string out;
    // For width 0 the step is the whole text. If the text is empty too, the step is 0, but the
    // loop does not start, so it cannot run for ever and the result has no line at all.
    const std::size_t step = cols == 0 ? chars.size() : cols;
    for (std::size_t at = 0; at < chars.size(); at += step)
        out += chars.substr(at, step) + eol;
    return out;
}

// Two rules stand out in the table. The zero-length line that closes uuencoded data is there with
// or without a name, while the end line comes only with the wrapper. In Base64 a single byte fills
// two characters and is padded to YQ==, and its line stays shorter than the wrap width.
TEST(EncodeShape, WrapperLinesAndLineEnds) {
    const struct {
        Args options;
        std::string input;
        std::string text;
    } cases[] = {
        {{"--uu"}, "abc", "#86)C\r\n`\r\n"},
        {{"--mime"}, "abc", "YWJj\r\n"},
        {{"--uu", "--name", "a b.txt"}, "abc", "begin 644 a b.txt\r\n#86)C\r\n`\r\nend\r\n"},
        {{"--uu", "--name=n", "--lf"}, "abc", "begin 644 n\n#86)C\n`\nend\n"},
        {{"--uu", "--lf"}, "abc", "#86)C\n`\n"},
        {{"--mime", "--name", "n"}, "abc", "begin-base64 644 n\r\nYWJj\r\n====\r\n"},
        {{"--mime", "--name", "n", "--lf"}, "abcdef", "begin-base64 644 n\nYWJjZGVm\n====\n"},
        {{"--mime", "--wrap", "4"}, "abcdef", "YWJj\r\nZGVm\r\n"},
        {{"--mime", "--wrap=0", "--lf"}, "abcdef", "YWJjZGVm\n"},
        {{"--mime", "--wrap", "8"}, "a", "YQ==\r\n"},
        // Nothing to encode: the wrapper still opens and closes, as the standard tools write it.
        {{"--mime", "--name", "e"}, "", "begin-base64 644 e\r\n====\r\n"},
        {{"--uu", "--name", "e"}, "", "begin 644 e\r\n`\r\nend\r\n"},
        {{"--mime", "--wrap", "0"}, "", ""},
        // The name is the user's 1251 argument, written in UTF-8 as file systems and mailers
        // read it.
        {{"--mime", "--name", kit::Cp("файл")}, "a", "begin-base64 644 файл\r\nYQ==\r\n====\r\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& o : c.options)
            shown += o + " ";
        // The options are joined for the message because the expected text alone would not tell
        // which row failed.
        EXPECT_EQ(Encoded(c.options, c.input), c.text) << shown;
    }
}

TEST(EncodeShape, WidthsCutTheCodecsLinesAnywhere) {
    const std::string data = kit::Bytes(10'000, 3);
    const std::string plain = Encoded({"--mime"}, data);
    // The codec's lines are 60 wide, so the list has widths below, at and above that. At 64 or 76
    // a line has to be joined from parts of two codec lines. The 10,000 bytes make 13,336
    // characters: one line at width 0, and at 1000 thirteen full lines and one of 336.
    for (const unsigned cols : {0u, 4u, 8u, 60u, 64u, 76u, 1000u}) {
        SCOPED_TRACE(cols);
        const std::string wrap = std::to_string(cols);
        // The expected text is cut from the unwrapped run's output, so this checks where the lines
        // break, not the Base64 itself.
        EXPECT_EQ(Encoded({"--mime", "--wrap", wrap}, data), Rewrapped(plain, cols, "\r\n"));
        EXPECT_EQ(Encoded({"--mime", "--wrap", wrap, "--lf", "--name", "d"}, data),
                  "begin-base64 644 d\n" + Rewrapped(plain, cols, "\n") + "====\n");
    }
    EXPECT_EQ(Encoded({"--mime", "--wrap", "60"}, data), plain) << "60 is the codec's own width";
}

class EncodeShapeFiles : public ScratchDir {};

TEST_F(EncodeShapeFiles, HeaderTakesTheInputsOwnNameAndTheTextDecodesBack) {
    const std::string data = kit::Bytes(5'000, 9);
    WriteFile(P("data.bin"), data);
    for (const char* method : {"--uu", "--mime"}) {
        FakeConsole enc;
        EXPECT_EQ(enc.Run({"encode", method, "--header", "-f", P("data.bin"), P("text")}), kDone) << enc.err;
        // The input is given with its full path, but the wrapper must carry the last part of it
        // alone.
        EXPECT_TRUE(ReadFile(P("text")).starts_with(
            std::string(method == std::string("--uu") ? "begin" : "begin-base64") + " 644 data.bin\r\n"));
        // On the second round the folder is already there, which create_directories accepts
        // without an error.
        std::filesystem::create_directories(tmp_.FsPath() / "out");
        FakeConsole dec;
        // The output is a folder, so the file's name comes from the wrapper line. The second
        // method writes data.bin again, hence -f.
        EXPECT_EQ(dec.Run({"decode", method, "-f", P("text"), P("out")}), kDone) << dec.err;
        EXPECT_EQ(ReadFile(P("out/data.bin")), data) << method;
        // The name was not chosen on the command line, so the run reports it: path, decoded size
        // and method, separated by tabs.
        EXPECT_EQ(dec.out, P("out") + PathDelim + "data.bin\t5000\t" +
                               (method == std::string("--uu") ? "uuencode" : "base64") + "\n");
    }
}

} // namespace
} // namespace tarvimo::cli::test
