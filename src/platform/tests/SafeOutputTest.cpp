// The temporary-and-rename output: the target is the old file or the new one, never a mix, a
// failed or abandoned run leaves no temporary, and nothing is written through a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/Files.h"
#include "kit/TempDir.h"
#include "platform/SafeOutput.h"
#include "support/Exceptions.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarvimo::platform {
namespace {

using kit::TempDir;
namespace fs = std::filesystem;

// Everything in the directory but the named files: what a run left behind.
std::vector<std::string> Leftovers(const TempDir& tmp, const std::vector<std::string>& expected) {
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(tmp.FsPath())) {
        const std::string name = kit::Name1251(e.path().filename());
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            extra.push_back(name);
    }
    return extra;
}

// The bytes go only into the pending file's stream; the target is not touched until the caller
// commits.
void Put(PendingFile& f, const std::string& bytes) {
    f.Stream().Write(bytes.data(), bytes.size());
}

TEST(PendingFile, TheTargetChangesOnlyOnCommit) {
    TempDir tmp;
    const std::string out = tmp / "out.bin";
    // Both rounds give leave to replace, so that leave must not require a file to be there
    // already.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing" : "new");
        if (existed)
            kit::WriteFile(out, "old");
        auto f = CreatePendingFile(out, OutputRules::Replacing(true));
        Put(*f, kit::Bytes(600'000));
        // All 600,000 bytes have been handed over by now, yet the target still reads as "old", or
        // as nullopt where no file existed.
        EXPECT_EQ(kit::ReadFile(out), existed ? std::optional<std::string>("old") : std::nullopt);
        f->Commit();
        // The owner is destroyed before the directory is listed, which also shows that its cleanup
        // spares a file already committed.
        f.reset();
        EXPECT_EQ(kit::ReadFile(out), kit::Bytes(600'000));
        EXPECT_EQ(Leftovers(tmp, {"out.bin"}), std::vector<std::string>{});
        fs::remove(kit::PathOf1251(out));
    }
}

TEST(PendingFile, AnAbandonedFileLeavesTheOldOneAndNoTemporary) {
    TempDir tmp;
    const std::string out = tmp / "out.bin";
    kit::WriteFile(out, "old");
    {
        // The block ends without Commit, so the destructor alone has to discard the temporary.
        auto f = CreatePendingFile(out, OutputRules::Replacing(true));
        Put(*f, kit::Bytes(1'000'000));
    }
    EXPECT_EQ(kit::ReadFile(out), "old");
    EXPECT_EQ(Leftovers(tmp, {"out.bin"}), std::vector<std::string>{});
}

// Leave is checked twice, at creation and again at Commit, and each check is reached separately
// here. The default rules, written {}, give no leave to replace.
TEST(PendingFile, AFileMayNotBeReplacedWithoutLeaveEvenWhenItAppearsMeanwhile) {
    TempDir tmp;
    const std::string out = tmp / "out.bin";
    kit::WriteFile(out, "old");
    try {
        (void)CreatePendingFile(out, {});
        ADD_FAILURE() << "an existing file was taken without leave";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File exists");
    }
    // With the old file gone, creation succeeds and the test can get as far as the check in
    // Commit.
    fs::remove(kit::PathOf1251(out));
    auto f = CreatePendingFile(out, {});
    Put(*f, "new");
    // This file appears after creation has passed its check, so only Commit can still notice it.
    kit::WriteFile(out, "someone else's");
    try {
        f->Commit();
        ADD_FAILURE() << "a file that appeared meanwhile was replaced";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File exists");
    }
    // After a failed Commit the temporary is looked for only once its owner is gone.
    f.reset();
    EXPECT_EQ(kit::ReadFile(out), "someone else's");
    EXPECT_EQ(Leftovers(tmp, {"out.bin"}), std::vector<std::string>{});
}

TEST(PendingFile, KindsOfPathAndWhatIsRefused) {
    TempDir tmp;
    kit::WriteFile(tmp / "file", "x");
    fs::create_directory(tmp.FsPath() / "dir");
    EXPECT_EQ(KindOfPath(tmp / "none"), PathKind::Missing);
    EXPECT_EQ(KindOfPath(tmp / "file"), PathKind::Regular);
    EXPECT_EQ(KindOfPath(tmp / "dir"), PathKind::Directory);
    EXPECT_EQ(KindOfPath(""), PathKind::Missing);
    // Leave to replace covers regular files only; a directory is refused in spite of it.
    EXPECT_THROW((void)CreatePendingFile(tmp / "dir", OutputRules::Replacing(true)), EFCreateError);
    // A missing parent directory is an error and is not created on the way.
    EXPECT_THROW((void)CreatePendingFile(tmp / "no-such-dir/out", {}), EFCreateError);
#ifndef _WIN32
    EXPECT_EQ(KindOfPath("/dev/null"), PathKind::Other);
    EXPECT_THROW((void)CreatePendingFile("/dev/null", OutputRules::Replacing(true)), EFCreateError);
#else
    EXPECT_EQ(KindOfPath("NUL"), PathKind::Other);
    EXPECT_THROW((void)CreatePendingFile("NUL", OutputRules::Replacing(true)), EFCreateError);
#endif
}

#ifndef _WIN32
TEST(PendingFile, ALinkAtTheTargetIsNeverWrittenThrough) {
    TempDir tmp;
    kit::WriteFile(tmp / "victim", "precious");
    fs::create_symlink(tmp.FsPath() / "victim", tmp.FsPath() / "link");
    fs::create_symlink(tmp.FsPath() / "nowhere", tmp.FsPath() / "dangling");
    for (const char* name : {"link", "dangling"}) {
        // The link itself is classified, not what it points to: the dangling one is Link, not
        // Missing.
        EXPECT_EQ(KindOfPath(tmp / name), PathKind::Link);
        EXPECT_THROW((void)CreatePendingFile(tmp / name, OutputRules::Replacing(true)), EFCreateError)
            << name;
    }
    EXPECT_EQ(kit::ReadFile(tmp / "victim"), "precious");
    // Opening the dangling link for creation would have made this file, so its absence shows that
    // the link was not followed.
    EXPECT_FALSE(fs::exists(tmp.FsPath() / "nowhere"));
    // FinalPath follows a link to the file behind it and returns the path of a plain file
    // unchanged.
    EXPECT_EQ(FinalPath(tmp / "link"), tmp / "victim");
    EXPECT_EQ(FinalPath(tmp / "victim"), tmp / "victim");
}

// The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so a special
// bit that slipped through would show up in the comparison.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(kit::PathOf1251(path).c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(PendingFile, ModesAreMaskedAndAReplacedFileKeepsItsOwn) {
    TempDir tmp;
    // A fixed umask makes the expected modes independent of the environment; 027 takes away group
    // write and everything for others.
    const mode_t saved = ::umask(027);
    // Special bits are dropped and then the umask is applied: 04755 becomes 0755, and without the
    // bits of 027 that is 0750. With no mode given the result is 0640, which is what 0666 leaves
    // under this umask.
    const struct {
        std::optional<unsigned> mode;
        unsigned expected;
    } cases[] = {
        {std::nullopt, 0640}, {0644, 0640},  {0755, 0750}, {04755, 0750},
        {06777, 0750},        {01777, 0750}, {0600, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.value_or(0));
        const std::string out = tmp / "new";
        auto f = CreatePendingFile(out, OutputRules{}.WithMode(c.mode));
        f->Commit();
        EXPECT_EQ(ModeOf(out), c.expected);
        // The mode foretold by EffectiveNewMode must agree with the one the committed file really
        // got.
        EXPECT_EQ(EffectiveNewMode(c.mode), c.expected);
        fs::remove(kit::PathOf1251(out));
    }
    kit::WriteFile(tmp / "old", "x");
    // The mode 0604 tells the possible outcomes apart: the requested 0777 would end as 0750 under
    // the umask, and 0604 itself, if masked, as 0600. Only the old file's mode carried over
    // unmasked gives 0604.
    ASSERT_EQ(::chmod(kit::PathOf1251(tmp / "old").c_str(), 0604), 0);
    auto f = CreatePendingFile(tmp / "old", OutputRules::Replacing(true).WithMode(0777));
    f->Commit();
    EXPECT_EQ(ModeOf(tmp / "old"), 0604u);
    ::umask(saved);
}
#endif

} // namespace
} // namespace tarvimo::platform
