// Inputs that cannot be read: missing, a directory, unreadable, held by another opener. The job
// refuses or fails before an output exists, shows no "Готово !" and leaves the input as it was.
#include <string>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "FormFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarvimo::faults {
namespace {

class InputFaultTest : public FormFaultTest {};

TEST_F(InputFaultTest, MissingInputOrADirectoryIsReportedAndNothingIsWritten)
{
    const std::string dir = tmp / "a-directory";
    ASSERT_TRUE(platform::CreateDir(dir));
    const std::string missing = tmp / "no-such-file.bin";
    for (const std::string& input : {missing, dir}) {
        for (const Action action : {kEncode, kDecode}) {
            SCOPED_TRACE(input);
            const std::string out = tmp / "out.txt";
            FormJob form(prog);
            const Outcome o = form.Run(input, out, action, kMime);
            EXPECT_FALSE(o.done);
            EXPECT_TRUE(o.exceptions.empty());
            ASSERT_EQ(o.infos.size(), 1u);
            EXPECT_EQ(o.infos[0], FormText::InputMissing(input));
            EXPECT_FALSE(Exists(out));
            ExpectNoRecord(out);
        }
    }
    EXPECT_TRUE(platform::DirectoryExists(dir));
    EXPECT_FALSE(Exists(missing));
}

TEST_F(InputFaultTest, InputHeldByAnotherOpenerFailsBeforeTheOutputIsCreated)
{
    for (const Action action : {kEncode, kDecode}) {
        const std::string out = tmp / "out.txt";
        Outcome o;
        {
#ifdef _WIN32
            // The share mode keeps every other opener out, this process's own too.
            const std::unique_ptr<TStream> held = platform::OpenFileRead(in);
#else
            const HeldElsewhere held(in);
            ASSERT_TRUE(held.Holding());
#endif
            o = FormJob(prog).Run(in, out, action, kUU);
        }
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.ExceptionHas("Cannot open file " + in));
        EXPECT_FALSE(Exists(out)) << "the output was created although the input could not be read";
        ExpectNoRecord(out);
        EXPECT_EQ(SumOf(in), inBefore);
    }
}

#ifndef _WIN32
TEST_F(InputFaultTest, UnreadableInputFailsBeforeTheOutputIsCreated)
{
    ASSERT_EQ(::chmod(in.c_str(), 0), 0);
    OpenToOthers(tmp.Path());
    OpenToOthers(prog);
    const std::string out = tmp / "out.txt";
    std::string why;
    const auto text = RunAsOtherUser([&] { return FormJob(prog).Run(in, out, kEncode, kMime).Serialize(); }, why);
    if (!text)
        GTEST_SKIP() << why;
    const Outcome o = Outcome::Parse(*text);
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.ExceptionHas("Cannot open file " + in)) << text->substr(0, 200);
    EXPECT_FALSE(Exists(out));
    ExpectNoRecord(out);
    ASSERT_EQ(::chmod(in.c_str(), 0644), 0);
    EXPECT_EQ(SumOf(in), inBefore);
}

class CliInputFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "tarvimo-cli is not built in this tree";
        WriteFile(in, Bytes(5000, 4));
        before = SumOf(in);
    }
    // Runs one conversion that must fail on the input: exit 1, a message naming it, no output.
    void ExpectRefused(const std::string& input, const CliOptions& options = {})
    {
        for (const char* verb : {"encode", "decode"}) {
            SCOPED_TRACE(verb);
            const CliRun run = RunCli({verb, "--mime", input, out}, options);
            if (run.exitCode == kCliCannotDrop)
                GTEST_SKIP() << "this root process may not change to an unprivileged user";
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(run.err.rfind("tarvimo-cli: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
            EXPECT_FALSE(Exists(out));
        }
    }
    TempDir tmp;
    std::string in = tmp / "input.bin";
    std::string out = tmp / "out.txt";
    FileSum before;
};

TEST_F(CliInputFaultTest, MissingInput) { ExpectRefused(tmp / "missing.bin"); }

TEST_F(CliInputFaultTest, DirectoryAsInput)
{
    ASSERT_TRUE(platform::CreateDir(tmp / "dir"));
    ExpectRefused(tmp / "dir");
}

// The command line takes no lock on what it reads: a file another program holds, under an
// exclusive lock or not, is read as it is (a mailbox a mail reader has open).
TEST_F(CliInputFaultTest, InputHeldByAnotherOpenerIsStillRead)
{
    const HeldElsewhere held(in);
    ASSERT_TRUE(held.Holding());
    const CliRun run = RunCli({"encode", "--mime", in, out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Exists(out));
    EXPECT_EQ(SumOf(in), before);
}

TEST_F(CliInputFaultTest, UnreadableInput)
{
    ASSERT_EQ(::chmod(in.c_str(), 0), 0);
    OpenToOthers(tmp.Path());
    ExpectRefused(in, {.otherUser = true});
    ASSERT_EQ(::chmod(in.c_str(), 0644), 0);
    EXPECT_EQ(SumOf(in), before);
}
#endif

} // namespace
} // namespace tarvimo::faults
