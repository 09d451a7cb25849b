// Inputs read without a lock: another program's lock never stops a read, and a writer (a mail
// deliverer appending to a mailbox) never waits for one; failures say their cause in words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/Files.h"
#include "kit/Names.h"
#include "kit/TempDir.h"
#include "platform/Platform.h"
#include "support/Exceptions.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tarvimo::platform {
namespace {

// The buffer is sized from Size() and then cut to the count Read returned, so a short read leaves
// no trailing zero bytes.
[[nodiscard]] std::string ReadAll(TStream& s) {
    std::string out(static_cast<std::size_t>(s.Size()), '\0');
    out.resize(s.Read(out.data(), out.size()));
    return out;
}

// Returns the message of the EFOpenError, or an empty string when the file opened; any other
// exception escapes and fails the test.
[[nodiscard]] std::string OpenFailure(const std::string& path) {
    try {
        (void)OpenFileShared(path);
    } catch (const EFOpenError& e) {
        return e.what();
    }
    return "";
}

TEST(SharedRead, FailuresSayTheirCause) {
    kit::TempDir tmp;
    std::filesystem::create_directories(tmp.FsPath() / "folder");
    EXPECT_EQ(OpenFailure(tmp / "none.txt"), "no such file");
    EXPECT_EQ(OpenFailure(tmp / "folder"), "is a folder");
    // An empty path gets the same words as a missing file.
    EXPECT_EQ(OpenFailure(""), "no such file");
}

#ifdef _WIN32

// Plays the other program: it holds a file open with a chosen access and share mode until the end
// of its scope.
class Handle {
public:
    // OPEN_EXISTING never creates the file, and a refused open leaves INVALID_HANDLE_VALUE, which
    // Open() reports.
    Handle(const std::string& path, DWORD access, DWORD share)
        : h_(::CreateFileW(kit::NativePath(path).wstring().c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    [[nodiscard]] bool Open() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

TEST(SharedRead, AWriterThatSharesNeverStopsAReadNorWaitsForIt) {
    kit::TempDir tmp;
    const std::string box = tmp.Write("inbox", "From a\n");
    {
        Handle deliverer(box, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(deliverer.Open());
        auto in = OpenFileShared(box);
        EXPECT_EQ(ReadAll(*in), "From a\n");
        // The reader is still open here, so this open for writing succeeds only if the reader
        // shares write access too.
        Handle another(box, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_TRUE(another.Open()) << "a reader keeps no writer out";
    }
    // Share mode 0 admits no other handle, so the deliverers and the reader must already be
    // closed, which the block above sees to.
    Handle exclusive(box, GENERIC_READ, 0);
    ASSERT_TRUE(exclusive.Open());
    EXPECT_EQ(OpenFailure(box), "locked by another program");
}

#else

TEST(SharedRead, AnotherProgramsLockNeverStopsAReadNorWaitsForIt) {
    kit::TempDir tmp;
    const std::string box = tmp.Write("inbox", "From a\n");
    const std::string native = kit::NativePath(box).string();
    for (const int lock : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(lock == LOCK_SH ? "shared" : "exclusive");
        // A flock lock belongs to the open file description, so a separate open within this
        // process conflicts just as another program's would.
        const int reader = ::open(native.c_str(), O_RDONLY);
        ASSERT_GE(reader, 0);
        // LOCK_NB turns a conflict into an immediate failure instead of a test that hangs.
        ASSERT_EQ(::flock(reader, lock | LOCK_NB), 0);
        auto in = OpenFileShared(box);
        EXPECT_EQ(ReadAll(*in), "From a\n");
        ::close(reader);

        // While it is read, a deliverer locks the mailbox at once.
        const int deliverer = ::open(native.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(deliverer, 0);
        // The first lock went with its descriptor, while the stream is still open. An exclusive
        // lock is granted only if the stream holds none, not even a shared one.
        EXPECT_EQ(::flock(deliverer, LOCK_EX | LOCK_NB), 0);
        ::close(deliverer);
    }
}

#endif

} // namespace
} // namespace tarvimo::platform
