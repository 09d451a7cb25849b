// The command line run in-process: usage, refusals, conversions and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "Version.h"
#include "cli/CliArgs.h"
#include "cli/StdStreams.h"
#include "support/Exceptions.h"

namespace tarvimo::cli::test {
namespace {

using Args = std::vector<std::string>;

// A repeatable pattern: byte 0 is 0 and byte 1 is the low byte of 7919 >> 3 = 989, which is 221.
// It repeats after 2048 bytes, so the length counts in a comparison as much as the content.
std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7919u) >> 3);
    return s;
}

// Where a line has several faults, the row also fixes which one is reported: a bare encode lacks
// its files too, yet the method is named first. Of the refused widths, 75 leaves a remainder of 3
// when divided by 4, while 4000000 is a multiple of 4 and is still turned down, so there is an
// upper bound as well.
TEST(CliUsage, BadCommandLinesExitWithTwoAndSayWhy) {
    const struct {
        Args args;
        const char* says;
    } cases[] = {
        {{}, "missing command"},
        {{"encode"}, "missing --uu or --mime"},
        {{"encode", "--uu"}, "missing INPUT and OUTPUT"},
        {{"encode", "--uu", "a"}, "missing OUTPUT"},
        {{"decode", "--uu"}, "missing INPUT and OUTPUT"},
        {{"decode", "--uu", "a", "b", "c"}, "too many arguments"},
        {{"encode", "--uu", "--name", "n", "--header", "a", "b"}, "choose one of --name and --header"},
        {{"encode", "--uu", "--header", "-", "b"}, "--header takes the name of an INPUT file"},
        {{"encode", "--uu", "--name=", "a", "b"}, "the wrapper's name must be one line"},
        {{"encode", "--uu", "--name", "x\ny", "a", "b"}, "the wrapper's name must be one line"},
        {{"encode", "--uu", "--wrap", "76", "a", "b"}, "--wrap applies to --mime only"},
        {{"encode", "--mime", "--wrap", "75", "a", "b"}, "--wrap takes 0 or a multiple of 4"},
        {{"encode", "--mime", "--wrap=-4", "a", "b"}, "--wrap takes 0 or a multiple of 4"},
        {{"encode", "--mime", "--wrap", "4000000", "a", "b"}, "--wrap takes 0 or a multiple of 4"},
        {{"encode", "--mime", "a", "b", "--wrap"}, "--wrap needs a value"},
        {{"decode", "--mime", "--lf", "a", "b"}, "--lf applies to encode only"},
        {{"decode", "--mime", "-C", "d", "a"}, "-C applies to extract only"},
        {{"extract", "--list", "--uu", "a"}, "extract finds the method of each file itself"},
        {{"extract", "-C", "d"}, "missing FILE"},
        {{"extract", "-", "a", "-"}, "standard input can be read once"},
        {{"extract", "--directory="}, "empty folder name"},
        {{"encode", "--strict", "--uu", "a", "b"}, "--strict applies to extract only"},
        {{"encode", "--uu", "a", "b", "c"}, "too many arguments"},
        {{"encode", "--uu", "--mime", "a", "b"}, "choose one of --uu and --mime"},
        {{"convert", "--uu", "a", "b"}, "unknown command convert"},
        {{"encode", "--uu", "--quiet", "a", "b"}, "unknown option --quiet"},
        {{"decode", "--mime", "", "b"}, "empty file name"},
    };
    for (const auto& c : cases) {
        // A fresh console per case, because err and out are appended to and would carry over.
        FakeConsole con;
        EXPECT_EQ(con.Run(c.args), kUsage) << c.says;
        // The prefix is joined to the phrase, so the reason must follow the program's name
        // directly and not merely occur somewhere in the usage text.
        EXPECT_NE(con.err.find(std::string("tarvimo-cli: ") + c.says), std::string::npos) << con.err;
        EXPECT_NE(con.err.find("Usage: tarvimo-cli encode|decode"), std::string::npos);
        EXPECT_EQ(con.out, "");
    }
}

TEST(CliUsage, HelpAndVersionGoToStandardOutput) {
    FakeConsole help;
    // Neither a method nor file names are given, so help has to win over the checks for missing
    // arguments.
    EXPECT_EQ(help.Run({"encode", "--help"}), kDone);
    EXPECT_TRUE(help.out.starts_with("Usage: tarvimo-cli")) << help.out;
    FakeConsole version;
    EXPECT_EQ(version.Run({"--version"}), kDone);
    EXPECT_EQ(version.out, "tarvimo-cli " TARVIMO_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CliArgsParse, OptionsMayComeAnywhereAndDashIsAName) {
    // A lone dash counts as a name, not an option, so here it takes the place of the command and
    // the line is refused.
    EXPECT_TRUE(std::holds_alternative<UsageError>(ParseArgs({"-", "decode", "--uu", "a", "b"})));
    const auto parsed = ParseArgs({"--force", "decode", "-", "--uu", "-"});
    ASSERT_TRUE(std::holds_alternative<CliArgs>(parsed));
    // A reference into parsed, which has to stay a named variable for as long as a is used, down
    // to the last checks.
    const auto& a = std::get<CliArgs>(parsed);
    EXPECT_EQ(a.action, CliArgs::Action::Decode);
    EXPECT_EQ(a.method, uuCode);
    EXPECT_TRUE(a.force);
    // After the double dash, -x is taken as the input's name although it looks like an option.
    const auto odd = ParseArgs({"encode", "--mime", "--", "-x", "out"});
    ASSERT_TRUE(std::holds_alternative<CliArgs>(odd));
    EXPECT_EQ(std::get<CliArgs>(odd).input, "-x");
    EXPECT_EQ(a.input, "-");
    EXPECT_EQ(a.output, "-");
}

class CliFiles : public ScratchDir {};

// What the folder holds besides the named entries: a temporary left behind shows here.
std::vector<std::string> Others(const kit::TempDir& tmp, const std::vector<std::string>& named) {
    std::vector<std::string> others;
    for (const auto& e : std::filesystem::directory_iterator(tmp.FsPath())) {
        // Entries are compared by bare file name in Windows-1251, so callers pass names without a
        // folder. Subfolders are listed but not entered.
        const std::string name = kit::Name1251(e.path().filename());
        if (std::find(named.begin(), named.end(), name) == named.end())
            others.push_back(name);
    }
    return others;
}

TEST_F(CliFiles, EncodesAndDecodesFileToFileWithBothMethods) {
    const std::string data = Bytes(100'000);
    WriteFile(P("in.bin"), data);
    for (const char* method : {"--uu", "--mime"}) {
        FakeConsole enc, dec;
        // Text and back.bin remain from the first method when the second runs, so both commands
        // need -f.
        EXPECT_EQ(enc.Run({"encode", method, "-f", P("in.bin"), P("text")}), kDone) << enc.err;
        EXPECT_EQ(dec.Run({"decode", method, "-f", P("text"), P("back.bin")}), kDone) << dec.err;
        EXPECT_EQ(ReadFile(P("back.bin")), data) << method;
        EXPECT_EQ(enc.err + dec.err, "");
    }
}

TEST_F(CliFiles, AnExistingOutputNeedsForce) {
    WriteFile(P("in.bin"), "abc");
    WriteFile(P("out.txt"), "keep me");
    FakeConsole refused;
    // The refusal is a failed run, not a usage error: the command line is well formed and it is
    // the state of the disk that stops it.
    EXPECT_EQ(refused.Run({"encode", "--mime", P("in.bin"), P("out.txt")}), kFailed);
    EXPECT_EQ(ReadFile(P("out.txt")), "keep me");
    EXPECT_NE(refused.err.find(": File exists (use --force to replace it)"), std::string::npos)
        << refused.err;
    FakeConsole forced;
    EXPECT_EQ(forced.Run({"encode", "--mime", "--force", P("in.bin"), P("out.txt")}), kDone);
    EXPECT_EQ(ReadFile(P("out.txt")), "YWJj\r\n");
}

TEST_F(CliFiles, TheInputIsNeverTheOutputWhateverItsSpelling) {
    // The folder must exist, or a path through sub and back up would not resolve on POSIX systems
    // and the run would fail for another reason.
    std::filesystem::create_directories(tmp_.FsPath() / "sub");
    WriteFile(P("in.bin"), "abc");
    const std::string sep(1, std::filesystem::path::preferred_separator);
    // The first row has no force option and must still name the shared file as the reason rather
    // than the existing output. The other two show that force does not lift the refusal.
    const Args spellings[] = {
        {"encode", "--mime", P("in.bin"), P("in.bin")},
        {"encode", "--mime", "-f", P("in.bin"), P("sub") + sep + ".." + sep + "in.bin"},
        {"decode", "--uu", "--force", P("in.bin"), P(".") + sep + "in.bin"},
    };
    for (const auto& args : spellings) {
        FakeConsole con;
        EXPECT_EQ(con.Run(args), kFailed) << args.back();
        EXPECT_NE(con.err.find("is the same file as the input"), std::string::npos) << con.err;
        // Checked after each spelling, since one run that opened the output for writing would
        // spoil the input for the next.
        EXPECT_EQ(ReadFile(P("in.bin")), "abc");
    }
}

#ifndef _WIN32
TEST_F(CliFiles, TheInputIsNeverTheOutputThroughLinks) {
    WriteFile(P("in.bin"), "abc");
    // A hard link is a second, equal name for the same file, so comparing or resolving path text
    // cannot reveal it; the refusal has to rest on the file's identity.
    std::filesystem::create_hard_link(P("in.bin"), P("hard"));
    std::filesystem::create_symlink(P("in.bin"), P("soft"));
    for (const char* link : {"hard", "soft"}) {
        FakeConsole con;
        EXPECT_EQ(con.Run({"encode", "--uu", "-f", P("in.bin"), P(link)}), kFailed) << link;
        EXPECT_EQ(ReadFile(P("in.bin")), "abc");
    }
}
#endif

// A device the user names is written as it is: there is no file to keep, and none is made.
TEST_F(CliFiles, ADeviceAsOutputIsWrittenInPlace) {
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    WriteFile(P("in.bin"), Bytes(200'000));
    FakeConsole con;
    EXPECT_EQ(con.Run({"encode", "--mime", P("in.bin"), device}), kDone) << con.err; // no -f needed
    // With in.bin set aside the folder must be empty, so no temporary was left next to the input.
    EXPECT_EQ(Others(tmp_, {"in.bin"}), std::vector<std::string>{});
}

TEST_F(CliFiles, StandardInputThatIsTheOutputFileIsRefused) {
    WriteFile(P("out.txt"), "Zm9v\r\n");
    FakeConsole con;
    con.stdinBytes = "Zm9v\r\n";
    // The in-process input is a memory stream with no file behind it. This id ties it to out.txt,
    // as a shell redirection from that file would.
    con.stdinId = platform::IdOfPath(P("out.txt"));
    // Without an id there would be nothing to match, and the refusal expected below would have no
    // ground.
    ASSERT_TRUE(con.stdinId.has_value());
    EXPECT_EQ(con.Run({"decode", "--mime", "-f", "-", P("out.txt")}), kFailed);
    // The text decodes to foo, so a run that went ahead would show here.
    EXPECT_EQ(ReadFile(P("out.txt")), "Zm9v\r\n");
}

TEST_F(CliFiles, AMissingInputLeavesTheOutputAlone) {
    WriteFile(P("out.txt"), "old");
    FakeConsole con;
    // Force is given so that the existing output cannot be the cause of the failure; the missing
    // input is the one left.
    EXPECT_EQ(con.Run({"encode", "--uu", "-f", P("none.bin"), P("out.txt")}), kFailed);
    EXPECT_EQ(con.err, "tarvimo-cli: " + P("none.bin") + ": no such file\n");
    EXPECT_EQ(ReadFile(P("out.txt")), "old");
    FakeConsole fresh;
    EXPECT_EQ(fresh.Run({"encode", "--uu", P("none.bin"), P("new.txt")}), kFailed);
    EXPECT_FALSE(Exists(P("new.txt")));
}

// Standard input that fails after some bytes, as a broken device does.
std::shared_ptr<TStream> FailingInput(std::size_t good) {
    // The stream holds a million bytes more than good, so the end of the data cannot be what stops
    // a run before the failure does.
    auto input = std::make_shared<kit::FaultyStream>(std::string(good + 1'000'000, 'x'));
    input->readFailAt = static_cast<std::int64_t>(good);
    input->readError = "I/O error 5";
    return input;
}

TEST_F(CliFiles, AFailedRunKeepsTheOldFileAndLeavesNoTemporary) {
    WriteFile(P("old.txt"), "previous");
    for (const char* name : {"new.txt", "old.txt"}) {
        for (const char* verb : {"encode", "decode"}) {
            SCOPED_TRACE(std::string(verb) + " to " + name);
            FakeConsole con;
            // Each run needs its own stream, since reading moves the position of the shared one.
            // The data is all x, a valid Base64 character, so decode has text to work on before
            // the error.
            con.stdinStream = FailingInput(500'000);
            EXPECT_EQ(con.Run({verb, "--mime", "-f", "-", P(name)}), kFailed);
#ifdef _WIN32
            EXPECT_EQ(con.err.find("I/O error"), std::string::npos) << con.err; // Windows' own words
#else
            EXPECT_EQ(con.err, "tarvimo-cli: standard input: input/output error on the device\n");
#endif
            // The kit's function is called directly because the fixture's ReadFile turns a missing
            // file into an empty string. Here new.txt must be absent, not just empty.
            EXPECT_EQ(kit::ReadFile(P(name)),
                      name == std::string("old.txt") ? std::optional<std::string>("previous") : std::nullopt);
            // New.txt is not in the list of expected names, so this fails for it as well as for a
            // temporary.
            EXPECT_EQ(Others(tmp_, {"old.txt"}), std::vector<std::string>{});
        }
    }
}

TEST_F(CliFiles, AnOutputThatFailsKeepsTheOldFile) {
    WriteFile(P("in.bin"), Bytes(3'000'000));
    WriteFile(P("old.txt"), "previous");
    // The kit's failing stream in place of the disk: it fills up part-way through the run.
    for (const bool flushFails : {false, true}) {
        FakeConsole con;
        // The hook ignores the stream it is offered and returns the faulty one in its place. It
        // captures the flag by value, so it does not depend on the loop variable.
        con.fileOutput = [flushFails](TStream&) {
            auto s = std::make_unique<kit::FaultyStream>();
            if (flushFails)
                s->flushFails = true;
            else
                s->writeFailAt = 100'000;
            return s;
        };
        EXPECT_EQ(con.Run({"encode", "--uu", "-f", P("in.bin"), P("old.txt")}), kFailed);
        EXPECT_EQ(con.err, "tarvimo-cli: " + P("old.txt") + ": Disk full\n");
        EXPECT_EQ(ReadFile(P("old.txt")), "previous");
        EXPECT_EQ(Others(tmp_, {"old.txt", "in.bin"}), std::vector<std::string>{});
    }
}

TEST_F(CliFiles, StandardHandlesCarryTheTextAndTheReportIsAWarning) {
    FakeConsole enc;
    enc.stdinBytes = "abc";
    EXPECT_EQ(enc.Run({"encode", "--uu", "-", "-"}), kDone);
    // The first character is the length, 32 + 3 = 35, a hash sign. The 24 bits of abc split into
    // 24, 22, 9 and 35, and adding 32 to each gives 8, 6, a closing bracket and C. The lone
    // backtick is the zero-length line that ends the data.
    EXPECT_EQ(enc.stdoutBytes, "#86)C\r\n`\r\n");

    FakeConsole dec;
    // The line of backticks ends the data, and xyz follows where an end line belongs. The three
    // bytes are already decoded, so the run counts as done and the lack is a warning.
    dec.stdinBytes = "#86)C\r\n```\r\nxyz\r\n";
    EXPECT_EQ(dec.Run({"decode", "--uu", "-", P("out.bin")}), kDone);
    EXPECT_EQ(ReadFile(P("out.bin")), "abc");
    EXPECT_EQ(dec.err, "tarvimo-cli: standard input: warning: No end line.\n");
}

// The pipe streams over a scripted channel: short reads, steps back, the end.
class ScriptedChannel final : public RawChannel {
public:
    ScriptedChannel(std::string data, std::size_t piece) : data_(std::move(data)), piece_(piece) {}
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        // A read gives the least of what is asked, the piece size and what is left: with pieces of
        // 1000, a request for 4096 yields 1000. Once the data is used up it gives 0, which signals
        // the end.
        const std::size_t n = std::min({count, piece_, data_.size() - at_});
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return n;
    }
    void WriteAll(const void* buffer, std::size_t count) override {
        // Checked before anything is appended, so a refused write leaves written as it was and no
        // part of it is taken.
        if (written.size() + count > limit)
            throw EInOutError("Broken pipe");
        written.append(static_cast<const char*>(buffer), count);
    }
    std::string written;
    // The default is the largest size_t, which in practice means no limit.
    std::size_t limit = std::string::npos;

private:
    std::string data_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

TEST(PipeStreams, InputAnswersTheEndTruthfullyAndStepsBackWithinItsWindow) {
    // Longer than the window kept behind, so the oldest bytes must be gone by the end; the extra
    // 17 keep the length from being a whole number of chunks past the window.
    const std::string data = Bytes(InputPipeStream::kKeepBehind + 5 * InputPipeStream::kChunk + 17);
    InputPipeStream in(std::make_unique<ScriptedChannel>(data, 1000));
    std::string got;
    char buf[4096];
    // The usual loop for a stream of known length, run over a pipe that cannot tell its length in
    // advance. Size has to stay above Position while bytes remain and equal it at the end.
    while (in.Position() < in.Size()) {
        const std::size_t n = in.Read(buf, sizeof buf);
        // A read of nothing inside the loop would repeat for ever, so it stops the test.
        ASSERT_GT(n, 0u);
        got.append(buf, n);
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(in.Size(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(in.Read(buf, sizeof buf), 0u);
    // 200,000 bytes back has to lie within kKeepBehind; lowering that constant below this would
    // break the step back.
    const auto back = static_cast<std::int64_t>(data.size()) - 200'000;
    in.SetPosition(back);
    ASSERT_EQ(in.Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), data.substr(static_cast<std::size_t>(back), 10));
    // The start is further behind than the window reaches, so its bytes are no longer held and the
    // move must fail rather than give wrong data.
    EXPECT_THROW(in.SetPosition(0), EInOutError);
}

TEST(PipeStreams, OutputAppendsOnlyAndReportsAFailedWriteOnFlush) {
    auto channel = std::make_unique<ScriptedChannel>("", 0);
    // Borrowed: the channel belongs to the output stream after the move, so this pointer is good
    // only while that stream lives.
    auto* raw = channel.get();
    raw->limit = 5;
    OutputPipeStream out(std::move(channel));
    EXPECT_EQ(out.Write("abc", 3), 3u);
    out.SetPosition(0); // allowed: the encoder does it when it ends
    // Three bytes have been accepted, so a write at position 0 would overwrite them. Moving there
    // is tolerated; writing there is not.
    EXPECT_THROW((void)out.Write("d", 1), EInOutError);
    out.SetPosition(3);
    // The total is now 6 bytes against a limit of 5, yet the write reports success. The channel's
    // refusal surfaces at the flush, so a caller that skips Flush could miss the loss.
    EXPECT_EQ(out.Write("def", 3), 3u);
    EXPECT_THROW(out.Flush(), EInOutError);
}

} // namespace
} // namespace tarvimo::cli::test
