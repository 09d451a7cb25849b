#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Files.h"
#include "kit/Names.h"
#include "kit/TempDir.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace tarvimo {
namespace {

using kit::TempDir;
namespace fs = std::filesystem;

TEST(ForceDirs, CreatesARealChainAndASecondCallChangesNothing) {
    TempDir tmp;
    const std::string deep = tmp.Name("A") + PathDelim + "B" + PathDelim + "C" + PathDelim;
    ForceDirs(deep);
    EXPECT_TRUE(fs::is_directory(tmp.FsPath() / "A" / "B" / "C"));

    std::vector<std::string> failed;
    ForceDirs(deep, NativePathStyle, [&](const std::string& dir) {
        if (!platform::CreateDir(dir))
            failed.push_back(dir);
        return true;
    });
    ASSERT_FALSE(failed.empty()); // every level exists already, so every creation fails quietly
    EXPECT_EQ(failed.back(), deep.substr(0, deep.size() - 1));
    EXPECT_TRUE(fs::is_directory(tmp.FsPath() / "A" / "B" / "C"));
}

TEST(ForceDirs, CreatesDirectoriesDeeperThan255Bytes) {
    TempDir tmp;
    std::string deep = tmp.Name();
    fs::path expected = tmp.FsPath();
    for (int i = 0; i < 12; ++i) {
        const std::string part(24, static_cast<char>('a' + i));
        deep += PathDelim + part;
        expected /= part;
    }
    ASSERT_GT(deep.size(), 255u);
    ForceDirs(deep);
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST(ForceDirs, CreatesCyrillicNames) {
    TempDir tmp;
    const std::string dir = tmp.Name("\xCF\xE0\xEF\xEA\xE0") + PathDelim + "\xC2\xEB\xEE\xE6\xE5\xED\xE8\xE5";
    ForceDirs(dir);
    EXPECT_TRUE(fs::is_directory(tmp.FsPath() / fs::path(u"Папка") / fs::path(u"Вложение")));
    EXPECT_TRUE(platform::DirectoryExists(dir));
}

// The entries of a folder by their native names.
std::vector<fs::path> EntriesOf(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename());
    return out;
}

// A chain of the table's names, far past 255 bytes of 1251 text with its escapes, makes exactly
// those folders, one in each. A level the file system cannot hold (too long a name; under Wine a
// lone surrogate) is made nowhere, and nothing under another name takes its place.
TEST(ForceDirs, MakesEveryLevelOfALongChainOfNamesTheCodePageLacks) {
    TempDir tmp;
    std::string deep = tmp.Name();
    std::vector<fs::path> levels;
    for (const kit::TestName& name : kit::HostNames()) {
        if (name.host == kit::NameHost::Windows)
            continue; // below, on its own
        deep += PathDelim + name.text;
        levels.push_back(kit::NativePath(name.text));
    }
    ASSERT_GT(deep.size(), 255u);
    ForceDirs(deep);
    fs::path at = tmp.FsPath();
    for (const fs::path& level : levels) {
        ASSERT_EQ(EntriesOf(at), std::vector<fs::path>{level}) << at;
        at /= level;
    }
    EXPECT_TRUE(platform::DirectoryExists(deep));

    std::string tooLong;
    for (int i = 0; i < 300; ++i)
        tooLong += "\x98{65E5}"; // 300 characters: past every file system's bound for one name
    ForceDirs(tmp.Name("long") + PathDelim + tooLong + PathDelim + "inner");
    EXPECT_EQ(EntriesOf(tmp.FsPath() / "long"), std::vector<fs::path>{});

    const std::string lone = tmp.Name("lone") + PathDelim + "x\x98{D800}" + PathDelim + "inner";
    ForceDirs(lone);
    if (!platform::DirectoryExists(lone)) { // POSIX, and Wine: no such name
        EXPECT_EQ(EntriesOf(tmp.FsPath() / "lone"), std::vector<fs::path>{});
    }
}

TEST(FileSizeOf, MinusOneWhenThereIsNoFileToMeasure) {
    TempDir tmp;
    EXPECT_EQ(FileSizeOf(""), -1);
    EXPECT_EQ(FileSizeOf(tmp.Name("missing")), -1);
    EXPECT_EQ(FileSizeOf(tmp.Name()), -1); // a directory
}

TEST(FileSizeOf, MeasuresFiles) {
    TempDir tmp;
    EXPECT_EQ(FileSizeOf(tmp.Write("empty", "")), 0);
    EXPECT_EQ(FileSizeOf(tmp.Write("five", "12345")), 5);
    EXPECT_EQ(FileSizeOf(tmp.Write("\xF4\xE0\xE9\xEB.bin", std::string(70000, 'x'))), 70000);

    const std::string readOnly = tmp.Write("ro", "abc");
    fs::permissions(kit::PathOf1251(readOnly), fs::perms::owner_read);
    EXPECT_EQ(FileSizeOf(readOnly), 3);
    fs::permissions(kit::PathOf1251(readOnly), fs::perms::owner_all); // so it can be removed
}

TEST(FileSizeOf, MeasuresAFileAnotherWriterHoldsOpen) {
    TempDir tmp;
    const std::string name = tmp.Name("log");
    auto log = platform::CreateTextFile(name);
    log->WriteLine("12345678");
    EXPECT_EQ(FileSizeOf(name), 10);
}

} // namespace
} // namespace tarvimo
