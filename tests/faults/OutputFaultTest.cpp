// Outputs that cannot be written: in a place that cannot be made, in a directory that may not be
// written, over a read-only file, and over the input itself under another spelling. The job
// fails with "Cannot create file", shows no "Готово !" and the input stays byte-identical.
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "FormFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvimo::faults {
namespace {

namespace fs = std::filesystem;

class OutputFaultTest : public FormFaultTest {
protected:
    // Compares with the fixture's in and inBefore, so a test that points in at another file has to
    // take inBefore again first. The message must name the output as it was spelled in the job,
    // not in some resolved form.
    void ExpectCreateRefused(const Outcome& o, const std::string& out)
    {
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.ExceptionHas("Cannot create file " + out)) << (o.exceptions.empty() ? "" : o.exceptions[0]);
        ExpectNoRecord(out);
        EXPECT_EQ(SumOf(in), inBefore);
    }
};

// A regular file where the output's directory should be: no one, root included, can make it.
TEST_F(OutputFaultTest, OutputUnderARegularFileCannotBeCreated)
{
    const std::string blocker = tmp / "blocker";
    WriteFile(blocker, "a file, not a directory");
    const FileSum blockerBefore = SumOf(blocker);
    const char sep = tmp.Path().back();
    // In the first path the file stands directly where the parent directory should be; in the
    // second a further directory would have to be made below it.
    for (const std::string& out : {blocker + sep + "out.txt", blocker + sep + "deeper" + sep + "out.txt"}) {
        for (const Action action : {kEncode, kDecode}) {
            SCOPED_TRACE(out);
            FormJob form(prog);
            ExpectCreateRefused(form.Run(in, out, action, kMime), out);
            // Checked after each run, so the trace names the path and action that touched the
            // blocker.
            EXPECT_EQ(SumOf(blocker), blockerBefore);
        }
    }
}

// Another spelling of the input's own path: the names differ, the user agrees to replace
// "that" file, and creating it must still fail because it is the input, open for reading.
TEST_F(OutputFaultTest, OutputThatIsTheInputByAnotherSpellingIsRefused)
{
    // A name too long for 8.3, so that Windows has a short name for it.
    in = tmp / "input with a long name.bin";
    WriteFile(in, Bytes(100000, 8));
    // The fixture's constructor summed its own input.bin; without a new sum the check would
    // compare two different files.
    inBefore = SumOf(in);
    const char sep = tmp.Path().back();
    // On POSIX "sub/.." resolves only if sub exists, so without it the dot-dot spelling would fail
    // for the wrong reason.
    ASSERT_TRUE(platform::CreateDir(tmp / "sub"));
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"relative", "input with a long name.bin"},
        {"dot-dot", tmp / "sub" + sep + ".." + sep + "input with a long name.bin"},
        {"dot", tmp / "." + sep + "input with a long name.bin"},
    };
#ifdef _WIN32
    const std::string shortName = platform::ShortPathName(in);
    ASSERT_FALSE(shortName.empty());
    if (shortName != in)
        spellings.emplace_back("short name", shortName);
    else
        std::cout << "note: no 8.3 name on this volume; the short-name spelling is not tried\n";
#else
    std::error_code ec;
    fs::create_symlink(in, tmp / "link.bin", ec);
    if (!ec)
        spellings.emplace_back("symlink", tmp / "link.bin");
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved names
    // can't show that it is the input; the identity of the file can.
    fs::create_hard_link(in, tmp / "hard.bin", ec);
    if (!ec)
        spellings.emplace_back("hard link", tmp / "hard.bin");
    // Three spellings from the list and two links make five, so the test goes on only if both
    // links were made.
    ASSERT_GE(spellings.size(), 5u) << "no symlink or hard link could be made here";
#endif
    const fs::path cwd = fs::current_path();
    // The relative spelling means the input only while the scratch directory is the current one.
    // The checks in the loop are EXPECTs, which don't return, so a failed one still reaches the
    // line that restores the directory.
    fs::current_path(tmp.Path());
    for (const auto& [kind, out] : spellings) {
        for (const Action action : {kEncode, kDecode}) {
            SCOPED_TRACE(kind + ": " + out);
            FormJob form(prog);
            // The single true answers the question about replacing an existing file, so the
            // refusal can't come from the user saying no.
            ExpectCreateRefused(form.Run(in, out, action, kUU, {true}), out);
            // No info at all means the run got past the missing-input message and did not report
            // success either.
            EXPECT_EQ(form.view.infos.size(), 0u);
        }
    }
    fs::current_path(cwd);
}

#ifndef _WIN32
// Permission bits do not stop root, so these run as an unprivileged user when the tests are root.
TEST_F(OutputFaultTest, OutputInAnUnwritableDirectoryOrOverAReadOnlyFileIsRefused)
{
    const std::string lockedDir = tmp / "locked";
    ASSERT_TRUE(platform::CreateDir(lockedDir));
    const std::string readOnly = tmp / "read-only.txt";
    WriteFile(readOnly, "keep me");
    const FileSum readOnlyBefore = SumOf(readOnly);
    // The other user has to get at the input and the program directory, or the job could fail
    // before it comes to the output.
    OpenToOthers(tmp.Path());
    OpenToOthers(prog);
    // Mode 0555 still lets the directory be entered and listed but takes no new entries, so the
    // Exists check below can look inside it.
    ASSERT_EQ(::chmod(lockedDir.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

    for (const std::string& out : {lockedDir + "/out.txt", readOnly}) {
        SCOPED_TRACE(out);
        std::string why;
        // The job runs in a child process, so its Outcome comes back as text. An empty result
        // means that the change of user did not work out, with the reason in why, and the test is
        // skipped rather than failed.
        const auto text = RunAsOtherUser(
            [&] { return FormJob(prog).Run(in, out, kEncode, kMime, {true}).Serialize(); }, why);
        if (!text)
            GTEST_SKIP() << why;
        ExpectCreateRefused(Outcome::Parse(*text), out);
    }
    EXPECT_FALSE(Exists(lockedDir + "/out.txt"));
    // On POSIX, renaming over a file needs write permission on its directory, not on the file, so
    // the 0444 mode alone would not stop a replacement. The sum shows that the old content stayed.
    EXPECT_EQ(SumOf(readOnly), readOnlyBefore);
}

// The same refusals seen from outside the process: the exit code, the error text and the files
// left on disk are all a test has to go by.
class CliOutputFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so RunCli isn't reached without a
        // program.
        if (!CliBuilt())
            GTEST_SKIP() << "tarvimo-cli is not built in this tree";
        WriteFile(in, Bytes(5000, 5));
        before = SumOf(in);
    }
    CliRun Encode(const std::string& out, const CliOptions& options = {})
    {
        return RunCli({"encode", "--uu", "--force", in, out}, options);
    }
    TempDir tmp;
    std::string in = tmp / "input.bin";
    FileSum before;
};

TEST_F(CliOutputFaultTest, OutputUnderARegularFileFails)
{
    WriteFile(tmp / "blocker", "x");
    const CliRun run = Encode(tmp / "blocker/out.txt");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The error text has to contain the output path as it was passed, so the user can tell which
    // of the two files failed.
    EXPECT_NE(run.err.find(tmp / "blocker/out.txt"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(tmp / "blocker"), "x");
    EXPECT_EQ(SumOf(in), before);
}

TEST_F(CliOutputFaultTest, UnwritableDirectoryOrReadOnlyFileFailsAndTheOldFileStays)
{
    ASSERT_TRUE(platform::CreateDir(tmp / "locked"));
    WriteFile(tmp / "read-only.txt", "keep me");
    OpenToOthers(tmp.Path());
    ASSERT_EQ(::chmod((tmp / "locked").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((tmp / "read-only.txt").c_str(), 0444), 0);
    for (const std::string& out : {tmp / "locked/out.txt", tmp / "read-only.txt"}) {
        SCOPED_TRACE(out);
        const CliRun run = Encode(out, {.otherUser = true});
        // This comes before the check for exit code 1; otherwise a machine that can't change user
        // would count as a failure.
        if (run.exitCode == kCliCannotDrop)
            GTEST_SKIP() << "this root process may not change to an unprivileged user";
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(SumOf(in), before);
    }
    EXPECT_FALSE(Exists(tmp / "locked/out.txt"));
    EXPECT_EQ(ReadFile(tmp / "read-only.txt"), "keep me") << "a file this run could not open was changed or removed";
}

TEST_F(CliOutputFaultTest, OutputThatIsTheInputByAnotherSpellingIsRefusedAndTheInputKept)
{
    ASSERT_TRUE(platform::CreateDir(tmp / "sub"));
    std::error_code ec;
    fs::create_symlink(in, tmp / "link.bin", ec);
    ASSERT_FALSE(ec);
    fs::create_hard_link(in, tmp / "hard.bin", ec);
    ASSERT_FALSE(ec);
    // The first three are relative and name the input only from the scratch directory; the two
    // links are absolute.
    const std::string spellings[] = {"input.bin", "./input.bin", "sub/../input.bin", tmp / "link.bin",
                                     tmp / "hard.bin"};
    for (const std::string& out : spellings) {
        for (const char* verb : {"encode", "decode"}) {
            SCOPED_TRACE(std::string(verb) + " to " + out);
            // The working directory is set for the child alone, so the test's own stays as it is
            // and needs no restoring.
            const CliRun run = RunCli({verb, "--mime", "--force", in, out}, {.cwd = tmp.Path()});
            EXPECT_EQ(run.exitCode, 1) << run.err;
            // Summed after each run, so the trace names the spelling and verb that did the damage.
            EXPECT_EQ(SumOf(in), before) << "the input was changed or removed";
        }
    }
}
#endif

} // namespace
} // namespace tarvimo::faults
