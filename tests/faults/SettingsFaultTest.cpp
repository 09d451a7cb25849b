// The settings file when it cannot be written, and when a save is cut short: the error "Unable
// to write to %s", the window still closes, and the file on disk is always a whole one, old or new.
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../../src/platform/Platform.h"
#include "FormFixture.h"
#include "IniFile.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvimo::faults {
namespace {

namespace fs = std::filesystem;

class SettingsFaultTest : public FormFaultTest {
protected:
    SettingsFaultTest() : ini(prog + "tarvimo.ini")
    {
        WriteFile(ini, "[FILES]\r\nNameFileIn=old input\r\nNameFileOut=\r\n[ANY]\r\nAction=1\r\n");
        iniBefore = SumOf(ini);
    }
    // Opens the window, edits a field, closes the window: the close saves.
    static std::string EditAndClose(const std::string& programDir)
    {
        FormJob job(programDir);
        (void)job.Form();
        job.view.edits[EditId::Edit1] = "new input";
        const bool closed = job.Form().CloseQuery();
        Outcome o;
        o.exceptions = job.view.exceptions;
        o.done = closed; // here: the window let itself close
        return o.Serialize();
    }
    void ExpectSaveRefused(const Outcome& o)
    {
        EXPECT_EQ(SumOf(ini), iniBefore) << "the old settings file was changed";
        EXPECT_TRUE(o.done) << "a failed save kept the window from closing";
        ASSERT_EQ(o.exceptions.size(), 1u) << "the save reported no error";
        EXPECT_EQ(o.exceptions[0], "Unable to write to " + ini + ".");
    }
    std::string ini;
    FileSum iniBefore;
};

// The save renames a temporary file over the settings file, and a rename needs only the folder to
// be writable: a read-only settings file must still refuse the save.
TEST_F(SettingsFaultTest, ReadOnlySettingsFileIsNotReplaced)
{
#ifdef _WIN32
    fs::permissions(ini, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (!ReadOnlyStopsWrites(ini))
        GTEST_SKIP() << "the read-only attribute does not stop this user (wine run as root)";
    ExpectSaveRefused(Outcome::Parse(EditAndClose(prog)));
    fs::permissions(ini, fs::perms::owner_write, fs::perm_options::add);
#else
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    OpenToOthers(tmp.Path());
    OpenToOthers(prog);
    std::string why;
    const auto text = RunAsOtherUser([&] { return EditAndClose(prog); }, why);
    if (!text)
        GTEST_SKIP() << why;
    ExpectSaveRefused(Outcome::Parse(*text));
#endif
}

#ifndef _WIN32
// A save that writes this many bytes, so that it is still writing when it is cut short.
void SaveLarge(const std::string& path, char fill)
{
    TIniFile store(path);
    store.WriteString("FILES", "NameFileIn", std::string(300000, fill));
    store.WriteString("FILES", "NameFileOut", std::string(300000, fill));
    store.WriteInteger("ANY", "Action", fill);
    store.UpdateFile();
}

TEST_F(SettingsFaultTest, SaveKilledWhileWritingLeavesTheOldFileWhole)
{
    // The kernel ends the process (SIGXFSZ) at the 4096th byte of the store's temporary file:
    // the save dies between two of its writes.
    for (const rlim_t limit : {rlim_t{1}, rlim_t{4096}, rlim_t{300001}}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
            SaveLarge(ini, 'n');
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not cut short";
        EXPECT_EQ(SumOf(ini), iniBefore) << "limit " << limit;
        EXPECT_EQ(TIniFile(ini).ReadString("FILES", "NameFileIn", "?"), "old input");
    }
}

TEST_F(SettingsFaultTest, SavesKilledAtRandomMomentsLeaveAWholeOldOrNewFile)
{
    // What a whole save of each kind leaves over the old file.
    const auto afterSave = [&](char fill) {
        TIniFile model(ini);
        model.WriteString("FILES", "NameFileIn", std::string(300000, fill));
        model.WriteString("FILES", "NameFileOut", std::string(300000, fill));
        model.WriteInteger("ANY", "Action", fill);
        return model.Text();
    };
    const std::string afterA = afterSave('a');
    const std::string afterB = afterSave('b');

    std::mt19937 gen(11);
    int cut = 0;
    for (int round = 0; round < 40; ++round) {
        const std::optional<std::string> start = ReadFile(ini);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;) {
                SaveLarge(ini, 'a');
                SaveLarge(ini, 'b');
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(gen));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        cut += WIFSIGNALED(status) ? 1 : 0;

        const std::optional<std::string> now = ReadFile(ini);
        ASSERT_TRUE(now.has_value()) << "the settings file vanished";
        const bool known = *now == *start || *now == afterA || *now == afterB;
        ASSERT_TRUE(known) << "round " << round << ": a settings file of " << now->size() << " bytes, neither old nor new";
        // The old file must read as a store should, whichever it is.
        EXPECT_NE(TIniFile(ini).ReadString("ANY", "Action", "?"), "?");
    }
    EXPECT_EQ(cut, 40);
}
#endif

} // namespace
} // namespace tarvimo::faults
