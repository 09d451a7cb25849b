/*
 * Runs the streams from CreateFileWrite and OpenFileRead against real files: round trips, error
 * texts, refusal of a second hold on an open file, and sizes past 4 GiB. Names and text are byte
 * strings in code page 1251, so Cyrillic is spelled with escapes. A stream holds its file until it
 * is destroyed, which is why many tests put it in an inner block that ends before the file is
 * looked at or opened again. ExpectOutputRefusedAndInputIntact carries the tests that reach one
 * open input by several spellings.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/Files.h"
#include "kit/TempDir.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "support/Exceptions.h"

#ifndef _WIN32
#include <cstdlib>
#include <sys/wait.h>
#endif

namespace tarvimo::platform {
namespace {

using kit::ReadFile;
using kit::TempDir;
namespace fs = std::filesystem;

// The string is cut to the count Read returned, so a read near the end gives a shorter string and
// one at the end gives an empty one.
[[nodiscard]] std::string ReadN(TStream& s, std::size_t n) {
    std::string out(n, '\0');
    out.resize(s.Read(out.data(), n));
    return out;
}

// The i / 977 term keeps the bytes from simply repeating each 256: index 0 gives 0, and index 1024
// gives 1 instead of 0. A block read from the wrong buffer therefore does not compare equal by
// chance.
[[nodiscard]] std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + i / 977) % 256);
    return s;
}

class CwdGuard {
public:
    // saved_ is filled before the body changes the directory, so it holds the old one. The setting
    // belongs to the whole process, so a test that left it changed would affect later ones.
    explicit CwdGuard(const fs::path& to) : saved_(fs::current_path()) { fs::current_path(to); }
    ~CwdGuard() { fs::current_path(saved_); }
    CwdGuard(const CwdGuard&) = delete;
    CwdGuard& operator=(const CwdGuard&) = delete;

private:
    fs::path saved_;
};

TEST(FileStreams, WriteThenReadBackAcrossTheBuffers) {
    TempDir tmp;
    const std::string name = tmp.Name("data.bin");
    // Not a multiple of 4096: 244 full chunks make 999424 bytes, and the last write is the 579
    // left over.
    const std::string data = Pattern(1'000'003);
    {
        auto out = CreateFileWrite(name);
        for (std::size_t at = 0; at < data.size(); at += 4096)
            EXPECT_EQ(out->Write(data.data() + at, std::min<std::size_t>(4096, data.size() - at)),
                      std::min<std::size_t>(4096, data.size() - at));
        // Asked before the flush, so the size has to count bytes the stream has taken but may not
        // have written yet.
        EXPECT_EQ(out->Size(), static_cast<std::int64_t>(data.size()));
        out->Flush();
    }
    EXPECT_EQ(ReadFile(name), data);

    auto in = OpenFileRead(name);
    EXPECT_EQ(in->Size(), static_cast<std::int64_t>(data.size()));
    std::string back;
    while (in->Position() < in->Size()) { // peek ahead, keep part, step back
        const std::int64_t at = in->Position();
        const std::string peek = ReadN(*in, 200);
        back += peek.substr(0, 77);
        // The step is the smaller of 77 and what was peeked. After 12987 rounds the position is
        // 999999, the peek gives 4 bytes, and a fixed step of 77 would leave the position past the
        // end.
        in->SetPosition(at + static_cast<std::int64_t>(std::min<std::size_t>(77, peek.size())));
    }
    EXPECT_EQ(back, data);
    EXPECT_EQ(ReadN(*in, 10), "");
}

TEST(FileStreams, CreatingEmptiesAnExistingFile) {
    TempDir tmp;
    const std::string name = tmp.Write("old", "old contents");
    {
        auto out = CreateFileWrite(name);
        // Already 0 before any write, so the old contents go at creation and not at the first
        // flush.
        EXPECT_EQ(out->Size(), 0);
        (void)out->Write("new", 3);
    } // the destructor flushes
    EXPECT_EQ(ReadFile(name), "new");
}

TEST(FileStreams, ErrorsNameThePath) {
    TempDir tmp;
    // The message must carry these bytes exactly as the caller passed them, not a converted form
    // of the name.
    const std::string missing = tmp.Name("\xED\xE5\xF2.txt"); // нет.txt
    try {
        (void)OpenFileRead(missing);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }
    // The parent folder is missing, and creating a file does not make it.
    const std::string noDir = tmp.Name("no") + PathDelim + "out.txt";
    try {
        (void)CreateFileWrite(noDir);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + noDir);
    }
    EXPECT_THROW((void)OpenFileRead(tmp.Name()), EFOpenError); // a directory
    EXPECT_THROW((void)CreateFileWrite(tmp.Name()), EFCreateError);
    EXPECT_THROW((void)OpenFileRead(""), EFOpenError);
}

TEST(FileStreams, AnOpenInputCannotBeOpenedAgain) {
    TempDir tmp;
    const std::string name = tmp.Write("in.txt", "input");
    {
        auto in = OpenFileRead(name);
        EXPECT_THROW((void)OpenFileRead(name), EFOpenError);
    }
    auto again = OpenFileRead(name); // released with the first stream
    EXPECT_EQ(ReadN(*again, 100), "input");
}

TEST(FileStreams, AnOpenOutputCannotBeCreatedOrOpenedAgain) {
    TempDir tmp;
    const std::string name = tmp.Name("out.txt");
    auto out = CreateFileWrite(name);
    (void)out->Write("abc", 3);
    // Puts the bytes on disk before the refused attempts. If CreateFileWrite truncated first and
    // refused afterwards, the last check would find the file empty.
    out->Flush();
    EXPECT_THROW((void)CreateFileWrite(name), EFCreateError);
    EXPECT_THROW((void)OpenFileRead(name), EFOpenError);
    out.reset();
    EXPECT_EQ(ReadFile(name), "abc");
}

// Every other spelling of the open input must be refused before anything is truncated.
void ExpectOutputRefusedAndInputIntact(const std::string& input, const std::string& otherSpelling) {
    // A file that cannot be read counts as empty and stops the helper, since truncating an empty
    // file would go unnoticed.
    const std::string bytes = ReadFile(input).value_or("");
    ASSERT_FALSE(bytes.empty());
    {
        auto in = OpenFileRead(input);
        EXPECT_THROW((void)CreateFileWrite(otherSpelling), EFCreateError) << otherSpelling;
        // Asks for one byte more than expected, so a file that grew is caught too. Comparing
        // inside EXPECT_TRUE keeps thousands of binary bytes out of a failure message.
        EXPECT_TRUE(ReadN(*in, bytes.size() + 1) == bytes) << otherSpelling;
    }
    EXPECT_TRUE(ReadFile(input) == bytes) << "the input was changed through " << otherSpelling;
}

TEST(FileStreams, AnOutputThatIsTheOpenInputByAnotherSpellingIsRefused) {
    TempDir tmp;
    // The folder has to exist for sub/../input.dat to resolve on POSIX, and it is also the working
    // directory of the last case.
    fs::create_directory(tmp.FsPath() / "sub");
    const std::string input = tmp.Write("input.dat", Pattern(5000));
    const std::string sep(1, PathDelim);
    ExpectOutputRefusedAndInputIntact(input, input);
    ExpectOutputRefusedAndInputIntact(input, tmp.Name("sub") + sep + ".." + sep + "input.dat");
    ExpectOutputRefusedAndInputIntact(input, tmp.Name(".") + sep + "input.dat");
    {
        CwdGuard cwd(tmp.FsPath() / "sub");
        ExpectOutputRefusedAndInputIntact(input, ".." + sep + "input.dat");
    }
}

#ifdef _WIN32
TEST(FileStreams, AnOutputThatIsTheOpenInputByItsShortNameIsRefused) {
    TempDir tmp;
    const std::string input = tmp.Write("a rather long input name.data", Pattern(3000));
    const std::string shortName = ShortPathName(input);
    ASSERT_FALSE(shortName.empty());
    // Where the volume keeps no 8.3 names, the short name equals the long one and the refusal
    // below would prove nothing new.
    ASSERT_NE(ExtractFileName(shortName), ExtractFileName(input)) << "no 8.3 name on this volume";
    EXPECT_TRUE(ReadFile(shortName) == ReadFile(input));
    ExpectOutputRefusedAndInputIntact(input, shortName);
}
#else
TEST(FileStreams, AnOutputThatIsTheOpenInputThroughALinkIsRefused) {
    TempDir tmp;
    const std::string input = tmp.Write("input.dat", Pattern(5000));
    fs::create_symlink(tmp.FsPath() / "input.dat", tmp.FsPath() / "symlink.dat");
    fs::create_hard_link(tmp.FsPath() / "input.dat", tmp.FsPath() / "hardlink.dat");
    ExpectOutputRefusedAndInputIntact(input, tmp.Name("symlink.dat"));
    ExpectOutputRefusedAndInputIntact(input, tmp.Name("hardlink.dat"));
    // The roles are swapped here. A hard link is an equal name of the same file, so resolving
    // paths cannot show that the two match; the file's identity has to be compared or locked.
    ExpectOutputRefusedAndInputIntact(tmp.Name("hardlink.dat"), input);
}

// Other programs that take the same advisory lock are kept out while the stream is open.
TEST(FileStreams, StreamsHoldALockOtherProcessesSee) {
    TempDir tmp;
    const std::string input = tmp.Write("input.dat", "keep me");
    // With -n the command gives up at once instead of waiting, and -E 7 makes a lock conflict exit
    // with 7, distinct from other failures. If the lock is free, true runs and the exit code is 0.
    const std::string tryLock = "flock -n -E 7 '" + (tmp.FsPath() / "input.dat").string() + "' true";
    {
        auto in = OpenFileRead(input);
        const int rc = std::system(tryLock.c_str());
        // The value from system is a wait status, and WEXITSTATUS means something only after a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 7) << "another process took the lock of an open input";
    }
    const int rc = std::system(tryLock.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0) << "the lock outlived the stream";
}

TEST(FileStreams, AFullDiskIsReportedAsSuch) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The device opens normally and refuses the bytes written to it. Ten bytes stay in the buffer,
    // so the error is expected from Flush and not from Write.
    auto out = CreateFileWrite("/dev/full");
    (void)out->Write("some bytes", 10);
    try {
        out->Flush();
        FAIL() << "a write to a full device succeeded";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}
#endif

TEST(FileStreams, CyrillicNamesReachTheSystemAsTheSameCharacters) {
    TempDir tmp;
    // The last three letters lie outside the 0xC0 to 0xFF block, where adding 0x350 gives the
    // Unicode value (0xD4 becomes U+0424). That sum would turn 0xA8 into U+03F8 instead of U+0401,
    // so a real table is needed.
    const std::string name = tmp.Name("\xD4\xE0\xE9\xEB \xB8\xA8\xB9.txt"); // Файл ёЁ№.txt
    {
        auto out = CreateFileWrite(name);
        (void)out->Write("\xEF\xF0\xE8\xE2\xE5\xF2", 6);
        out->Flush();
    }
    // The UTF-16 literal checks the name on disk without going through the 1251 conversion under
    // test.
    EXPECT_TRUE(fs::is_regular_file(tmp.FsPath() / fs::path(u"Файл ёЁ№.txt")));
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(FileSizeOf(name), 6);
    auto in = OpenFileRead(name);
    EXPECT_EQ(ReadN(*in, 10), "\xEF\xF0\xE8\xE2\xE5\xF2");
    const std::string shortName = ShortPathName(name);
    ASSERT_FALSE(shortName.empty());
    in.reset();
    EXPECT_EQ(ReadFile(shortName), "\xEF\xF0\xE8\xE2\xE5\xF2");
}

// Sizes and positions were 32-bit, so files of 4 GiB and more measured and seeked wrong.
TEST(FileStreams, PositionsAndSizesBeyond4GiB) {
    TempDir tmp;
    const std::string name = tmp.Name("sparse.bin");
    // The braces make the shift 64-bit. The result is 5368709127; cut to 32 bits it would be
    // 1073741831, a different place in the file.
    const std::int64_t far = (std::int64_t{5} << 30) + 7;
    try {
        auto out = CreateFileWrite(name);
        // Jumping past the end and writing one byte sets the size without writing 5 GiB by hand;
        // the gap reads back as zeros.
        out->SetPosition(far);
        (void)out->Write("Z", 1);
        out->Flush();
        EXPECT_EQ(out->Size(), far + 1);
    } catch (const EInOutError& e) {
        GTEST_SKIP() << "the file system refuses a 5 GiB file: " << e.what();
    }
    EXPECT_EQ(FileSizeOf(name), far + 1);
    auto in = OpenFileRead(name);
    EXPECT_EQ(in->Size(), far + 1);
    in->SetPosition(far - 2);
    // Two bytes of the gap, then the Z, and the end stops the read at 3 of the 10 asked for. The
    // explicit length is needed because the literal starts with a null byte.
    EXPECT_EQ(ReadN(*in, 10), std::string("\0\0Z", 3));
}

} // namespace
} // namespace tarvimo::platform
