/*
 * Exercises the platform layer against the real system: existence checks, directories, text files,
 * atomic replacement, short names, the settings folder and the locale. Two styles of failure run
 * through it: some calls answer false, null, nullopt or an empty string, while CreateTextFile and
 * ReplaceFileAtomically raise EInOutError. File tests work in a TempDir and often count or reread
 * what is left there, so a failed call must also leave no trace. Tests that change the working
 * directory, the environment or the locale touch state shared by the whole process, and EnvGuard
 * puts variables back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "kit/Files.h"
#include "kit/TempDir.h"
#include "platform/Platform.h"
#include "support/Exceptions.h"
#include "support/Files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvimo::platform {
namespace {

using kit::ReadFile;
using kit::TempDir;
namespace fs = std::filesystem;

TEST(FileExists, OnlyFilesCount) {
    TempDir tmp;
    const std::string file = tmp.Write("f", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    // The two checks exclude each other: a directory is not a file, and a file is not a directory.
    EXPECT_FALSE(FileExists(tmp.Name()));
    EXPECT_TRUE(DirectoryExists(tmp.Name()));
    EXPECT_FALSE(FileExists(tmp.Name("missing")));
    EXPECT_FALSE(DirectoryExists(tmp.Name("missing")));
    EXPECT_FALSE(FileExists(""));
}

TEST(CreateDir, MakesOneLevelOnly) {
    TempDir tmp;
    EXPECT_TRUE(CreateDir(tmp.Name("a")));
    EXPECT_FALSE(CreateDir(tmp.Name("a")));                   // exists already
    EXPECT_FALSE(CreateDir(tmp.Name("x") + PathDelim + "y")); // parent missing
    // The failed call must not have made the missing parent on its way.
    EXPECT_FALSE(fs::exists(tmp.FsPath() / "x"));
    EXPECT_FALSE(CreateDir(""));
}

TEST(TextFiles, LinesEndInCrLfAndAppendingKeepsWhatWasThere) {
    TempDir tmp;
    const std::string name = tmp.Name("\xC8\xF1\xF2\xEE\xF0\xE8\xFF.~~~"); // История
    {
        auto f = CreateTextFile(name);
        f->WriteLine("first");
        // An empty line still writes its ending, hence the two CR LF pairs in a row below.
        f->WriteLine("");
        // Closed by hand here, while the later blocks leave it to the destructor; both ways must
        // put the lines on disk.
        f->Close();
    }
    EXPECT_EQ(ReadFile(name), "first\r\n\r\n");
    {
        auto f = AppendTextFile(name);
        ASSERT_NE(f, nullptr);
        f->WriteLine("\xE2\xF2\xEE\xF0\xE0\xFF"); // вторая
    }
    EXPECT_EQ(ReadFile(name), "first\r\n\r\n\xE2\xF2\xEE\xF0\xE0\xFF\r\n");
    {
        auto f = CreateTextFile(name); // anew
        f->WriteLine("x");
    }
    EXPECT_EQ(ReadFile(name), "x\r\n");
}

TEST(TextFiles, AppendingFailsQuietlyWhereCreatingRaises) {
    TempDir tmp;
    // Appending needs a file that is already there, and the caller learns of its absence from a
    // null pointer.
    EXPECT_EQ(AppendTextFile(tmp.Name("missing")), nullptr);
    EXPECT_EQ(AppendTextFile(""), nullptr);
    EXPECT_THROW((void)CreateTextFile(tmp.Name("no") + PathDelim + "file"), EInOutError);
    EXPECT_THROW((void)CreateTextFile(tmp.Name()), EInOutError); // a directory
}

TEST(TextFiles, ASecondWriterIsKeptOut) {
    TempDir tmp;
    const std::string name = tmp.Name("log");
    auto first = CreateTextFile(name);
    first->WriteLine("one");
    EXPECT_EQ(AppendTextFile(name), nullptr);
    // This refusal must come before any truncation, or "one" would be missing from the final
    // contents.
    EXPECT_THROW((void)CreateTextFile(name), EInOutError);
    first->WriteLine("two");
    first->Close();
    EXPECT_EQ(ReadFile(name), "one\r\ntwo\r\n");
    // The returned file is a temporary that closes at the end of this statement. It shows that
    // Close gave up the hold even though first still exists.
    EXPECT_NE(AppendTextFile(name), nullptr);
}

#ifdef _WIN32
TEST(TextFiles, AReadOnlyFileCannotBeAppendedTo) {
    TempDir tmp;
    const std::string name = tmp.Write("ro.txt", "kept\r\n");
    const std::wstring wide = kit::PathOf1251(name).wstring();
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    // Tries the attribute with a plain open for writing. OPEN_EXISTING leaves the contents alone,
    // so the later comparison with "kept" stays valid.
    HANDLE probe =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) { // an administrator under wine writes through the attribute
        ::CloseHandle(probe);
        ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the read-only attribute does not stop this user";
    }
    EXPECT_EQ(AppendTextFile(name), nullptr);
    try {
        (void)CreateTextFile(name);
        FAIL() << "a read-only file was created anew";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The refused creation must not have emptied the file.
    EXPECT_EQ(ReadFile(name), "kept\r\n");
}
#else
TEST(TextFiles, AFullDiskIsReportedAsSuch) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    auto f = AppendTextFile("/dev/full");
    ASSERT_NE(f, nullptr);
    try {
        // The error is expected from WriteLine itself, with no flush or close, so a line cannot
        // wait unseen in a buffer.
        f->WriteLine("line");
        FAIL() << "a line written to a full device succeeded";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}
#endif

TEST(ReplaceFileAtomically, ReplacesWholeAndLeavesNothingBeside) {
    TempDir tmp;
    const std::string name = tmp.Write("tarvimo.ini", "old");
    ReplaceFileAtomically(name, "[FILES]\r\nnew\r\n");
    EXPECT_EQ(ReadFile(name), "[FILES]\r\nnew\r\n");
    // The target does not exist yet and the data is empty: the result must be an empty file, not a
    // missing one.
    ReplaceFileAtomically(tmp.Name("fresh.ini"), "");
    EXPECT_TRUE(FileExists(tmp.Name("fresh.ini")));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.FsPath()))
        ++entries;
    // The two are tarvimo.ini and fresh.ini; a leftover temporary file would make a third.
    EXPECT_EQ(entries, 2);
}

TEST(ReplaceFileAtomically, FailureRaisesAndKeepsTheOldFile) {
    TempDir tmp;
    EXPECT_THROW(ReplaceFileAtomically(tmp.Name("no") + PathDelim + "x.ini", "data"), EInOutError);
    // A directory in the target's place makes the replacement fail where the folder itself is
    // writable, so a temporary file could have been made by then and must be removed again.
    fs::create_directory(tmp.FsPath() / "dir.ini");
    EXPECT_THROW(ReplaceFileAtomically(tmp.Name("dir.ini"), "data"),
                 EInOutError); // cannot replace a directory
    EXPECT_TRUE(fs::is_directory(tmp.FsPath() / "dir.ini"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.FsPath()))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(SmallFiles, ReadAndDelete) {
    TempDir tmp;
    // The explicit length keeps the null byte and what follows it. The five bytes must come back
    // unchanged, CR LF included.
    const std::string name = tmp.Write("s", std::string("a\0b\r\n", 5));
    EXPECT_EQ(ReadSmallFile(name), std::string("a\0b\r\n", 5));
    EXPECT_EQ(ReadSmallFile(tmp.Name("missing")), std::nullopt);
    EXPECT_EQ(ReadSmallFile(tmp.Name()), std::nullopt);
    EXPECT_TRUE(DeleteFile(name));
    // The file is already gone, and deleting it again answers false without raising.
    EXPECT_FALSE(DeleteFile(name));
    EXPECT_FALSE(fs::exists(tmp.FsPath() / "s"));
}

TEST(ShortPathName, NamesTheSameFileOrNothing) {
    TempDir tmp;
    const std::string name = tmp.Write("Some Long Name.text", "contents");
    const std::string shortName = ShortPathName(name);
    ASSERT_FALSE(shortName.empty());
    // The short name may or may not differ from the long one, depending on the system, so the
    // check is that it leads to the same contents.
    EXPECT_EQ(ReadFile(shortName), "contents");
#ifndef _WIN32
    EXPECT_EQ(shortName.front(), '/');
#endif
    EXPECT_EQ(ShortPathName(tmp.Name("missing")), "");
    EXPECT_EQ(ShortPathName(""), "");
}

#ifndef _WIN32
TEST(ShortPathName, IsAbsoluteForARelativeSpelling) {
    TempDir tmp;
    (void)tmp.Write("f.txt", "x");
    const fs::path saved = fs::current_path();
    fs::current_path(tmp.FsPath());
    const std::string shortName = ShortPathName("f.txt");
    // The old directory is put back before the check, so tmp is not the working directory when it
    // is cleaned up.
    fs::current_path(saved);
    // Compared with the canonical path because the temporary folder may itself be reached through
    // a symbolic link.
    EXPECT_EQ(fs::path(shortName), fs::canonical(tmp.FsPath() / "f.txt"));
}
#endif

TEST(ExeFilePath, NamesTheRunningTestProgram) {
    const std::string exe = ExeFilePath();
    EXPECT_TRUE(FileExists(exe)) << exe;
    // rfind with position 0 matches at the very start only, so this is a prefix test that lets an
    // ending such as .exe through. The test binary's name has to keep this beginning.
    EXPECT_EQ(ExtractFileName(exe).rfind("platform_tests", 0), 0u) << exe;
}

TEST(DirectoryWritable, TellsWhetherFilesCanBeMadeThere) {
    TempDir tmp;
    EXPECT_TRUE(DirectoryWritable(tmp.Name()));
    // The folder may be given with or without its closing delimiter.
    EXPECT_TRUE(DirectoryWritable(tmp.Name() + PathDelim));
    EXPECT_FALSE(DirectoryWritable(tmp.Name("missing")));
    EXPECT_FALSE(DirectoryWritable(""));
    EXPECT_TRUE(fs::is_empty(tmp.FsPath())) << "the probe was left behind";
}

// Sets an environment variable for the guard's lifetime and then restores it; a null value removes
// the variable. had_ tells a variable that was unset from one that was empty, so the destructor
// can remove it again.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // Copied before Set runs, because changing the environment may invalidate the pointer
        // getenv returned.
        old_ = had_ ? old : "";
        Set(value);
    }
    ~EnvGuard() { Set(had_ ? old_.c_str() : nullptr); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    void Set(const char* value) {
#ifdef _WIN32
        // On Windows an empty value removes the variable, so unset and empty come to the same
        // there.
        _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
        // The last argument of setenv, 1, replaces a value that is already there; with 0 the old
        // one would stay.
        if (value != nullptr)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::string old_;
    bool had_ = false;
};

TEST(UserConfigDir, FollowsTheUsersSettingsLocation) {
#ifdef _WIN32
    EnvGuard appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
    EXPECT_EQ(UserConfigDir(), "C:\\Users\\u\\AppData\\Roaming\\Tarvimo\\");
#else
    {
        EnvGuard xdg("XDG_CONFIG_HOME", "/x/conf");
        EXPECT_EQ(UserConfigDir(), "/x/conf/tarvimo/");
    }
    {
        // Removed rather than set to empty, so the folder has to come from HOME.
        EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
        EnvGuard home("HOME", "/home/\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD"); // иван, UTF-8 on disk
        // HOME holds UTF-8, two bytes a letter, and the result is in code page 1251 with one byte
        // each: the eight bytes of the name become four.
        EXPECT_EQ(UserConfigDir(), "/home/\xE8\xE2\xE0\xED/.config/tarvimo/");
    }
    {
        EnvGuard xdg("XDG_CONFIG_HOME", "relative"); // not absolute: ignored
        EnvGuard home("HOME", "/h");
        EXPECT_EQ(UserConfigDir(), "/h/.config/tarvimo/");
    }
#endif
}

TEST(Locale, DateTimeAndSeparatorsAreThere) {
    const LocaleFormats now = NowInLocale();
    EXPECT_FALSE(now.shortDate.empty());
    EXPECT_FALSE(now.longTime.empty());
    const NumberSeparators seps = LocaleNumberSeparators();
    EXPECT_EQ(seps.decimal.size(), 1u);
    // Locales without digit grouping exist, so the thousands separator may be empty, whereas the
    // decimal one must be a single byte.
    EXPECT_LE(seps.thousands.size(), 1u);
}

#ifndef _WIN32
TEST(Locale, TheProgramsOwnLocaleIsPutBack) {
    std::setlocale(LC_ALL, "C");
    // LC_ALL outranks LANG and the other LC_ variables, so the user's locale is known here
    // whatever the machine is set to.
    EnvGuard lang("LC_ALL", "C.UTF-8");
    (void)NowInLocale();
    const NumberSeparators seps = LocaleNumberSeparators();
    // A null argument asks for the current locale without changing it. It must still be C, since a
    // changed LC_NUMERIC would alter how the whole program prints and parses decimals.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    EXPECT_EQ(seps.decimal, ".");
    EXPECT_EQ(seps.thousands, ","); // the C locale has none: the default stays
}
#endif

} // namespace
} // namespace tarvimo::platform
