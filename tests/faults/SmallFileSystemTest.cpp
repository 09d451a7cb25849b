// The same faults on a real file system the test makes: a 64 KiB tmpfs that fills during the
// run, and one that is read-only. Root meets both, so nothing here depends on permission bits.
// Linux only; skipped where this process may not mount one of its own.
#ifdef __linux__
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "../../src/app/Displays.h"
#include "FormFixture.h"

namespace tarvimo::faults {
namespace {

constexpr int kSmallKiB = 64;

// A body's result: the user's outcome, then facts only the child could see inside its mount.
std::string Report(const Outcome& o, const std::string& facts) { return o.Serialize() + "\x1f" + facts; }
std::pair<Outcome, std::string> Split(const std::string& text)
{
    const std::size_t at = text.find('\x1f');
    return {Outcome::Parse(text.substr(0, at)), at == std::string::npos ? "no facts: " + text : text.substr(at + 1)};
}

class SmallFileSystemTest : public FormFaultTest {
protected:
    SmallFileSystemTest() : mnt(tmp / "mnt")
    {
        EXPECT_TRUE(platform::CreateDir(mnt));
        mnt += '/';
    }
    std::string mnt;
};

TEST_F(SmallFileSystemTest, RunOntoAFileSystemThatFillsFailsWithDiskFull)
{
    struct Job {
        Action action;
        Method method;
    };
    struct Size {
        int fsKiB;
        std::size_t bytes;
    };
    // More than the file system holds either way: found by the last, small write on the
    // caller's thread; and, past the write buffers, by a write queued on the writing thread.
    const Size sizes[] = {{kSmallKiB, 100000}, {1024, 3 << 20}};
    for (const Size size : sizes) {
        for (const Job job : {Job{kEncode, kMime}, Job{kEncode, kUU}, Job{kDecode, kMime}, Job{kDecode, kUU}}) {
            SCOPED_TRACE(std::to_string(job.action) + "/" + std::to_string(job.method) + ", " +
                         std::to_string(size.bytes) + " bytes");
            WriteFile(in, job.action == kDecode ? Encoded(Bytes(size.bytes, 7), job.method) : Bytes(size.bytes, 7));
            inBefore = SumOf(in);
            const std::string out = mnt + "out.txt";
            std::string why;
            const auto text = RunWithSmallFileSystem(mnt, size.fsKiB, [&] {
                const Outcome o = FormJob(prog).Run(in, out, job.action, job.method);
                std::string facts = Exists(out + ".~~~") ? "info file written; " : "";
                facts += Exists(out) ? "half-written output left; " : "";
                for (const auto& name : Temporaries(mnt))
                    facts += "left " + name + "; ";
                return Report(o, facts);
            }, why);
            if (!text)
                GTEST_SKIP() << why;
            const auto [o, facts] = Split(*text);
            EXPECT_FALSE(o.done);
            EXPECT_TRUE(o.ExceptionHas("Disk full")) << (o.exceptions.empty() ? "no error" : o.exceptions[0]);
            EXPECT_EQ(facts, "");
            EXPECT_FALSE(Exists(History()));
            EXPECT_EQ(SumOf(in), inBefore);
        }
    }
}

// The file the user agreed to replace, on a file system that fills before the new one is
// complete: the run fails, the old file stays byte for byte and shows as it is, and nothing is
// left beside it.
TEST_F(SmallFileSystemTest, AFileSystemThatFillsKeepsTheFileTheRunWasToReplace)
{
    struct Size {
        int fsKiB;
        std::size_t oldBytes;
        std::size_t bytes;
    };
    const Size sizes[] = {{kSmallKiB, 30 * 1024, 100000}, {1024, 600 * 1024, 3 << 20}};
    for (const Size size : sizes) {
        for (const Action action : {kEncode, kDecode}) {
            SCOPED_TRACE(std::to_string(action) + ", " + std::to_string(size.bytes) + " bytes");
            WriteFile(in, action == kDecode ? Encoded(Bytes(size.bytes, 5), kMime) : Bytes(size.bytes, 5));
            inBefore = SumOf(in);
            const std::string out = mnt + "old.bin";
            std::string why;
            const auto text = RunWithSmallFileSystem(mnt, size.fsKiB, [&] {
                WriteFile(out, Bytes(size.oldBytes, 4));
                const FileSum old = SumOf(out);
                FormJob job(prog);
                const Outcome o = job.Run(in, out, action, kMime, {true});
                std::string facts = SumOf(out) == old ? "" : "old file changed; ";
                facts += job.view.edits[EditId::Edit4] == SizeDisplay(static_cast<std::int64_t>(size.oldBytes),
                                                                      {",", "."})
                             ? ""
                             : "size shown: " + job.view.edits[EditId::Edit4] + "; ";
                for (const auto& name : Temporaries(mnt))
                    facts += "left " + name + "; ";
                return Report(o, facts);
            }, why);
            if (!text)
                GTEST_SKIP() << why;
            const auto [o, facts] = Split(*text);
            EXPECT_FALSE(o.done);
            EXPECT_TRUE(o.ExceptionHas("Disk full")) << (o.exceptions.empty() ? "no error" : o.exceptions[0]);
            EXPECT_EQ(facts, "");
            EXPECT_FALSE(Exists(History()));
            EXPECT_EQ(SumOf(in), inBefore);
        }
    }
}

TEST_F(SmallFileSystemTest, OutputOnAReadOnlyFileSystemIsRefused)
{
    const std::string out = mnt + "out.txt";
    std::string why;
    const auto text = RunWithSmallFileSystem(mnt, kSmallKiB, [&] {
        if (!RemountReadOnly(mnt))
            return std::string("remount refused");
        return Report(FormJob(prog).Run(in, out, kEncode, kUU), "");
    }, why);
    if (!text)
        GTEST_SKIP() << why;
    const auto [o, facts] = Split(*text);
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.ExceptionHas("Cannot create file " + out)) << *text;
    EXPECT_FALSE(Exists(History()));
    EXPECT_EQ(SumOf(in), inBefore);
}

// ProgramDir on a read-only file system: the job completes with its history record skipped in
// silence, and closing the window reports the settings it could not save, keeping the old file.
TEST_F(SmallFileSystemTest, ReadOnlyProgramDirSkipsTheHistoryAndKeepsTheSettings)
{
    const std::string out = tmp / "out.txt";
    std::string why;
    const auto text = RunWithSmallFileSystem(mnt, kSmallKiB, [&] {
        WriteFile(mnt + "tarvimo.ini", "[FILES]\r\nNameFileIn=old\r\n");
        WriteFile(mnt + "~History.~~~", "earlier records\r\n");
        const FileSum iniBefore = SumOf(mnt + "tarvimo.ini");
        const FileSum historyBefore = SumOf(mnt + "~History.~~~");
        if (!RemountReadOnly(mnt))
            return std::string("remount refused");
        FormJob job(mnt);
        Outcome o = job.Run(in, out, kEncode, kMime);
        job.view.edits[EditId::Edit1] = "new";
        const bool closed = job.Form().CloseQuery();
        o.exceptions = job.view.exceptions;
        std::string facts;
        facts += SumOf(mnt + "tarvimo.ini") == iniBefore ? "" : "settings changed; ";
        facts += SumOf(mnt + "~History.~~~") == historyBefore ? "" : "history changed; ";
        facts += closed ? "" : "window stayed open; ";
        return Report(o, facts);
    }, why);
    if (!text)
        GTEST_SKIP() << why;
    const auto [o, facts] = Split(*text);
    EXPECT_TRUE(o.done) << "a history log that cannot be appended to must not fail the job";
    ASSERT_EQ(o.exceptions.size(), 1u) << *text;
    EXPECT_EQ(o.exceptions[0], "Unable to write to " + mnt + "tarvimo.ini.");
    EXPECT_EQ(facts, "");
    EXPECT_EQ(ReadFile(out), Encoded(*ReadFile(in), kMime)) << "the output of the completed job";
    EXPECT_EQ(SumOf(in), inBefore);
}

// A settings save on a file system with no room left: the error, and the old file whole.
TEST_F(SmallFileSystemTest, SettingsSaveOnAFullFileSystemKeepsTheOldFile)
{
    std::string why;
    const auto text = RunWithSmallFileSystem(mnt, kSmallKiB, [&] {
        WriteFile(mnt + "tarvimo.ini", "[FILES]\r\nNameFileIn=old\r\n");
        const FileSum before = SumOf(mnt + "tarvimo.ini");
        WriteFile(mnt + "filler", Bytes(kSmallKiB * 1024, 2)); // takes what room is left
        FormJob job(mnt);
        (void)job.Form();
        job.view.edits[EditId::Edit1] = std::string(20000, 'x');
        const bool closed = job.Form().CloseQuery();
        Outcome o;
        o.exceptions = job.view.exceptions;
        std::string facts = SumOf(mnt + "tarvimo.ini") == before ? "" : "settings changed; ";
        facts += closed ? "" : "window stayed open; ";
        return Report(o, facts);
    }, why);
    if (!text)
        GTEST_SKIP() << why;
    const auto [o, facts] = Split(*text);
    ASSERT_EQ(o.exceptions.size(), 1u) << *text;
    EXPECT_EQ(o.exceptions[0], "Unable to write to " + mnt + "tarvimo.ini.");
    EXPECT_EQ(facts, "");
}

class CliSmallFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "tarvimo-cli is not built in this tree";
        ASSERT_TRUE(platform::CreateDir(mnt));
        WriteFile(in, Bytes(100000, 9));
        before = SumOf(in);
    }
    TempDir tmp;
    std::string mnt = tmp / "mnt";
    std::string in = tmp / "input.bin";
    FileSum before;
};

TEST_F(CliSmallFileSystemTest, FullOrReadOnlyFileSystemFailsAndLeavesNoOutput)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "fills up");
        const std::string out = mnt + "/out.txt";
        std::string why;
        const auto text = RunWithSmallFileSystem(mnt, kSmallKiB, [&] {
            if (readOnly && !RemountReadOnly(mnt))
                return std::string("remount refused");
            const CliRun run = RunCli({"encode", "--mime", in, out});
            return std::to_string(run.exitCode) + (Exists(out) ? " output left " : " ") + run.err;
        }, why);
        if (!text)
            GTEST_SKIP() << why;
        EXPECT_EQ(text->rfind("1 tarvimo-cli: " + out + ": ", 0), 0u) << *text;
        if (!readOnly) {
            EXPECT_NE(text->find("Disk full"), std::string::npos) << *text;
        }
        EXPECT_EQ(SumOf(in), before);
    }
}

// The file a run was to replace, on a disk that fills up: encode, decode and extract with --force
// all fail with "Disk full" and leave it byte for byte, with no temporary beside it.
TEST_F(CliSmallFileSystemTest, AFullDiskLeavesTheReplacedFileIntact)
{
    const std::string text = tmp / "text.txt";
    ASSERT_EQ(RunCli({"encode", "--uu", "--name", "old.bin", in, text}).exitCode, 0);
    struct Job {
        std::vector<std::string> args;
        const char* name;
    };
    const Job jobs[] = {
        {{"encode", "--mime", "-f", in, mnt + "/old.bin"}, "encode"},
        {{"decode", "--uu", "-f", text, mnt + "/old.bin"}, "decode"},
        {{"extract", "-f", "-C", mnt, text}, "extract"},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        std::string why;
        const auto result = RunWithSmallFileSystem(mnt, kSmallKiB, [&] {
            // An old file of 30 KiB leaves less room than the new one needs.
            WriteFile(mnt + "/old.bin", Bytes(30 * 1024, 4));
            const FileSum old = SumOf(mnt + "/old.bin");
            const CliRun run = RunCli(job.args);
            std::string facts = std::to_string(run.exitCode) + " ";
            facts += SumOf(mnt + "/old.bin") == old ? "" : "old file changed; ";
            for (const auto& e : std::filesystem::directory_iterator(mnt))
                if (e.path().filename() != "old.bin")
                    facts += "left " + e.path().filename().string() + "; ";
            return facts + run.err;
        }, why);
        if (!result)
            GTEST_SKIP() << why;
        EXPECT_EQ(result->rfind("1 tarvimo-cli: ", 0), 0u) << *result;
        EXPECT_NE(result->find("Disk full"), std::string::npos) << *result;
        EXPECT_EQ(result->find("old file changed"), std::string::npos) << *result;
        EXPECT_EQ(result->find("left "), std::string::npos) << *result;
    }
    EXPECT_EQ(SumOf(in), before);
}

} // namespace
} // namespace tarvimo::faults
#endif
