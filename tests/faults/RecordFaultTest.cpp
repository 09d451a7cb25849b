// The record step's faults. A history log that cannot be appended to costs only its record:
// "Готово !" is still shown. An info file that cannot be created is an error: no "Готово !" and
// no history record. The output is complete and the input untouched either way.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "FormFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarvimo::faults {
namespace {

namespace fs = std::filesystem;

class RecordFaultTest : public FormFaultTest {
protected:
    RecordFaultTest()
    {
        // A log from earlier jobs.
        WriteFile(History(), "earlier records\r\n");
        historyBefore = SumOf(History());
    }
    void ExpectRecordSkipped(const Outcome& o, const std::string& out)
    {
        EXPECT_TRUE(o.done) << (o.exceptions.empty() ? "" : o.exceptions[0]);
        EXPECT_TRUE(o.exceptions.empty());
        EXPECT_EQ(SumOf(History()), historyBefore) << "the history log was written";
        EXPECT_TRUE(Exists(out + ".~~~")) << "the info file is written before the history record";
        EXPECT_EQ(ReadFile(out), Encoded(Bytes(100000, 7), kMime));
        EXPECT_EQ(SumOf(in), inBefore);
    }
    FileSum historyBefore;
};

TEST_F(RecordFaultTest, HistoryHeldByAnotherCopyIsSkippedSilently)
{
    const std::string out = tmp / "out.txt";
    Outcome o;
    {
#ifdef _WIN32
        const std::unique_ptr<TStream> held = platform::OpenFileRead(History());
#else
        const HeldElsewhere held(History());
        ASSERT_TRUE(held.Holding());
#endif
        o = FormJob(prog).Run(in, out, kEncode, kMime);
    }
    ExpectRecordSkipped(o, out);
}

TEST_F(RecordFaultTest, ReadOnlyHistoryIsSkippedSilently)
{
    const std::string out = tmp / "out.txt";
#ifdef _WIN32
    fs::permissions(History(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (!ReadOnlyStopsWrites(History()))
        GTEST_SKIP() << "the read-only attribute does not stop this user (wine run as root)";
    FormJob form(prog);
    ExpectRecordSkipped(form.Run(in, out, kEncode, kMime), out);
    fs::permissions(History(), fs::perms::owner_write, fs::perm_options::add);
#else
    ASSERT_EQ(::chmod(History().c_str(), 0444), 0);
    OpenToOthers(tmp.Path());
    OpenToOthers(prog);
    std::string why;
    const auto text = RunAsOtherUser([&] { return FormJob(prog).Run(in, out, kEncode, kMime).Serialize(); }, why);
    if (!text)
        GTEST_SKIP() << why;
    ExpectRecordSkipped(Outcome::Parse(*text), out);
#endif
}

// A directory where the info file (beside the output, the default) or the history log should go.
TEST_F(RecordFaultTest, BlockedInfoFileOrHistoryPathIsAnError)
{
    struct Case {
        const char* what;
        bool blockInfo;
    };
    for (const Case c : {Case{"info file", true}, Case{"history log", false}}) {
        SCOPED_TRACE(c.what);
        const std::string out = tmp / (std::string(c.blockInfo ? "info" : "history") + "-out.txt");
        const std::string blocked = c.blockInfo ? out + ".~~~" : History();
        (void)platform::DeleteFile(History());
        ASSERT_TRUE(platform::CreateDir(blocked));

        FormJob form(prog);
        const Outcome o = form.Run(in, out, kEncode, kMime);
        EXPECT_FALSE(o.done);
        ASSERT_EQ(o.exceptions.size(), 1u);
        EXPECT_FALSE(o.exceptions[0].empty());
        EXPECT_TRUE(platform::DirectoryExists(blocked));
        if (c.blockInfo) {
            EXPECT_FALSE(Exists(History())) << "a history record after a failed info file";
        }
        EXPECT_EQ(ReadFile(out), Encoded(Bytes(100000, 7), kMime)) << "the output is complete before the record step";
        EXPECT_EQ(SumOf(in), inBefore);
        fs::remove(blocked);
    }
}

} // namespace
} // namespace tarvimo::faults
