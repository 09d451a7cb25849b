// Writes that fail: a full device, and a disk that fills after N bytes. Every run must end in an
// error that names the cause, with no "Готово !", no record step and the input untouched.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "FormFixture.h"
#include "kit/FaultyOutput.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarvimo::faults {
namespace {

// One form run, with the name its failure traces show. The action also decides what input
// PrepareInput sets up.
struct Job {
    Action action;
    Method method;
    const char* name;
};
// Encode rows must stay ahead of decode rows: PrepareInput rewrites the input only for a decode,
// so an encode placed after one would encode the text left by it.
constexpr Job kJobs[] = {
    {kEncode, kMime, "encode MIME"},
    {kEncode, kUU, "encode UU"},
    {kDecode, kMime, "decode MIME"},
    {kDecode, kUU, "decode UU"},
};

class WriteFaultTest : public FormFaultTest {
protected:
    // The job's input: plain bytes to encode, or the text that decodes to them.
    void PrepareInput(const Job& job)
    {
        // An encode job takes the fixture's input as it stands; only a decode needs text, made
        // from 100000 bytes with the same method that will read it.
        if (job.action == kDecode)
            WriteFile(in, Encoded(Bytes(100000, 7), job.method));
        // Summed after the input is in place, since a decode job has just changed it and the later
        // check must compare with what the run was given.
        inBefore = SumOf(in);
    }
};

// A file the run was to replace stays byte for byte, a new one is not left behind, and no
// temporary remains beside either.
TEST_F(WriteFaultTest, DiskFillingAfterNBytesFailsTheRunWithItsCauseAndLosesNoFile)
{
    // From a disk that is full already to one that fills mid-line, on a buffer boundary, late.
    const std::uint64_t limits[] = {0, 1, 61, 62, 63, 4095, 4096, 4097, 65536, 99999};
    // 3000 bytes, so that the size shown after a failed replacement can be checked as "3.000", and
    // with another seed than the input's.
    const std::string old = Bytes(3000, 11);
    for (const Job& job : kJobs) {
        for (const std::uint64_t limit : limits) {
            for (const bool replacing : {false, true}) {
                SCOPED_TRACE(std::string(job.name) + ", disk full after " + std::to_string(limit) + " bytes" +
                             (replacing ? ", replacing a file" : ", new file"));
                PrepareInput(job);
                // Each combination of job, limit and mode gets its own path, for example one
                // ending in "-4096-old.txt". The old files stay in the folder until the test ends,
                // and a new-file round must not meet one of them.
                const std::string out = tmp / ("out-" + std::to_string(job.action) + std::to_string(job.method) +
                                               "-" + std::to_string(limit) + (replacing ? "-old" : "") + ".txt");
                if (replacing)
                    WriteFile(out, old);
                FormJob form(prog);
                // Has to be set before Run. The wrapper sits on the real CreateOutputFile, so the
                // replace handling under test is the real one and only the writes are made to
                // fail. Even the largest limit, 99999, is one byte short of the 100000 that a
                // decode writes.
                form.env.createOutput = [limit](const std::string& path, bool replace) {
                    auto disk = std::make_unique<kit::FaultyOutput>(CreateOutputFile(path, replace));
                    disk->Faults().writeFailAt = static_cast<std::int64_t>(limit);
                    return disk;
                };
                const Outcome o = form.Run(in, out, job.action, job.method, {true});

                EXPECT_FALSE(o.done);
                // ASSERT, because the next line reads exceptions[0], which an empty list does not
                // have.
                ASSERT_EQ(o.exceptions.size(), 1u);
                EXPECT_TRUE(o.ExceptionHas("Disk full")) << o.exceptions[0];
                ExpectNoRecord(out);
                EXPECT_EQ(SumOf(in), inBefore);
                if (replacing) {
                    EXPECT_EQ(ReadFile(out), old) << "the file the run was to replace was lost";
                    EXPECT_EQ(form.view.edits[EditId::Edit4], "3.000") << "the size shown is not the file's";
                } else {
                    EXPECT_FALSE(Exists(out)) << "a half-written output was left behind";
                    EXPECT_EQ(form.view.edits[EditId::Edit4], "");
                }
                // Compared as a list, so that a failure prints the names left over. Old files kept
                // from earlier rounds do not count as temporaries.
                EXPECT_EQ(Temporaries(tmp.Path()), std::vector<std::string>{});
            }
        }
    }
}

#ifndef _WIN32
TEST_F(WriteFaultTest, FullDeviceAsOutputFailsTheRunWithItsCause)
{
    struct stat st {};
    // A plain file at this path would accept the writes, so only a character device will do.
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "this machine has no /dev/full";
    for (const Job& job : kJobs) {
        SCOPED_TRACE(job.name);
        PrepareInput(job);
        FormJob form(prog);
        // /dev/full exists, so the job asks before replacing it; the user says OK.
        const Outcome o = form.Run(in, "/dev/full", job.action, job.method, {true});

        EXPECT_FALSE(o.done);
        ASSERT_EQ(o.exceptions.size(), 1u);
        EXPECT_TRUE(o.ExceptionHas("Disk full")) << o.exceptions[0];
        EXPECT_FALSE(Exists("/dev/full.~~~"));
        EXPECT_FALSE(Exists(History()));
        EXPECT_EQ(SumOf(in), inBefore);
        // The expectation above only records a failure and lets the test go on, so a stray info
        // file is still removed from the device folder before the next job looks for it.
        if (Exists("/dev/full.~~~"))
            (void)platform::DeleteFile("/dev/full.~~~");
    }
}

// The same choice twice: as words for the command line, and as enum values for building the input.
// Both halves of a row must agree, or a decode would be handed text of the other method.
struct CliJob {
    const char* verb;
    const char* method;
    Action action;
    Method m;
};
constexpr CliJob kCliJobs[] = {
    {"encode", "--mime", kEncode, kMime},
    {"encode", "--uu", kEncode, kUU},
    {"decode", "--mime", kDecode, kMime},
    {"decode", "--uu", kDecode, kUU},
};

class CliWriteFaultTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no test here tries to start a program
    // that is absent.
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "tarvimo-cli is not built in this tree";
    }
    // Writes the job's input and returns its path, such as "encode--mime.in". The plain data is
    // 100000 bytes for either action, so the output outgrows the largest size limit used below,
    // 65537.
    std::string Input(const CliJob& job)
    {
        const std::string path = tmp / (std::string(job.verb) + job.method + ".in");
        const std::string plain = Bytes(100000, 3);
        WriteFile(path, job.action == kDecode ? Encoded(plain, job.m) : plain);
        return path;
    }
    TempDir tmp;
};

TEST_F(CliWriteFaultTest, FullDeviceFailsWithTheCauseAndIsLeftADevice)
{
    struct stat st {};
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "this machine has no /dev/full";
    for (const CliJob& job : kCliJobs) {
        SCOPED_TRACE(std::string(job.verb) + " " + job.method);
        const std::string in = Input(job);
        const FileSum before = SumOf(in);
        // The device already exists, so the run needs --force to get as far as writing.
        const CliRun run = RunCli({job.verb, job.method, "--force", in, "/dev/full"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("tarvimo-cli: "), std::string::npos) << run.err;
        // Asks again after the run: a removed device fails here, and one replaced by a regular
        // file fails the S_ISCHR check.
        ASSERT_EQ(::stat("/dev/full", &st), 0) << "the failed run removed /dev/full";
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(SumOf(in), before);
    }
}

TEST_F(CliWriteFaultTest, FileSizeLimitFailsTheRunAndLeavesTheOldFileOrNone)
{
    // The kernel refuses every byte of a file past the limit (EFBIG), as a disk that fills.
    const std::uint64_t limits[] = {1, 62, 4096, 65537};
    for (const CliJob& job : kCliJobs) {
        for (const std::uint64_t limit : limits) {
            for (const bool replacing : {false, true}) {
                SCOPED_TRACE(std::string(job.verb) + " " + job.method + ", limit " + std::to_string(limit) +
                             (replacing ? ", replacing a file" : ", new file"));
                const std::string in = Input(job);
                const FileSum before = SumOf(in);
                // The rounds share one path, so each ends by deleting it; otherwise the "old" of a
                // replacing round would still be there for the new-file round that follows.
                const std::string out = tmp / "out.txt";
                if (replacing)
                    WriteFile(out, "old");
                // The limit applies to this run alone. The old file is written before it, so its 3
                // bytes fit even in the round with limit 1.
                const CliRun run = RunCli({job.verb, job.method, "--force", in, out}, {.fileSizeLimit = limit});
                EXPECT_EQ(run.exitCode, 1) << run.err;
                EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
                if (replacing) {
                    EXPECT_EQ(ReadFile(out), "old") << "the file the run was to replace was lost";
                } else {
                    EXPECT_FALSE(Exists(out)) << "a half-written output was left behind";
                }
                EXPECT_EQ(SumOf(in), before);
                (void)platform::DeleteFile(out);
            }
        }
    }
}
#endif

} // namespace
} // namespace tarvimo::faults
