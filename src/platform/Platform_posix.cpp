// POSIX services, for the file streams and the command line alike. File names on disk are
// bytes, UTF-8 for the most part; the program's names are 1251 text, whose escapes carry the
// rest (Cp1251.h), so every name on disk has a 1251 text and comes back to the same bytes.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/Cp1251.h"
#include "../support/Exceptions.h"
#include "BufferedFileStream.h"
#include "Platform.h"
#include "PlatformDetail.h"
#include "StdHandles.h"

namespace tarvimo::platform {
namespace {

// The name on disk; nullopt for an empty path and for a text no POSIX name stands for (a
// Windows name's lone surrogate): either names no file, and the call fails as for a missing one.
[[nodiscard]] std::optional<std::string> Os(const std::string& path) {
    return path.empty() ? std::nullopt : NameBytesFrom1251(path);
}
[[nodiscard]] std::string Ours(const std::string& osPath) {
    return Cp1251FromUtf8(osPath);
}

[[nodiscard]] std::string CauseText(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF:
        return "File access denied";
    case EPIPE:
        return "Broken pipe";
    default:
        return "I/O error " + std::to_string(err);
    }
}

[[noreturn]] void ThrowIo(int err) {
    throw EInOutError(CauseText(err));
}

// Writes all count bytes, at offset when it is not negative and at the descriptor's own
// position otherwise. Gives 0, or the errno of the failure (ENOSPC when nothing was taken).
[[nodiscard]] int WriteAll(int fd, const void* buffer, std::size_t count, std::int64_t offset = -1) {
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, count) : ::pwrite(fd, p, count, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        count -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

// Reads up to count bytes, at offset when it is not negative; 0 at the end. Raises
// EInOutError naming the cause.
[[nodiscard]] std::size_t ReadSome(int fd, void* buffer, std::size_t count, std::int64_t offset = -1) {
    for (;;) {
        const ssize_t n = offset < 0 ? ::read(fd, buffer, count) : ::pread(fd, buffer, count, offset);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            ThrowIo(errno);
    }
}

[[nodiscard]] FileId IdOf(const struct stat& st) {
    return FileId{st.st_dev, st.st_ino};
}

// The regular files this process holds open as exclusive streams, by identity. The advisory
// lock already makes a second exclusive opening fail; this also covers file systems where
// flock is a no-op.
class OpenFiles {
public:
    [[nodiscard]] bool Add(FileId id) {
        std::lock_guard<std::mutex> lock(mutex_);
        return ids_.insert(id).second;
    }
    void Remove(FileId id) {
        std::lock_guard<std::mutex> lock(mutex_);
        ids_.erase(id);
    }

private:
    std::mutex mutex_;
    std::set<FileId> ids_;
};

OpenFiles& Registry() {
    static OpenFiles registry;
    return registry;
}

class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

class PosixFileStream final : public BufferedFileStream {
public:
    // registered: the stream is in the registry of exclusive streams; regular: a file on disk,
    // read and written at offsets.
    PosixFileStream(int fd, const struct stat& st, bool registered, bool regular)
        : BufferedFileStream(S_ISREG(st.st_mode) ? st.st_size : 0, S_ISREG(st.st_mode)), fd_(fd),
          id_(IdOf(st)), registered_(registered), regular_(regular) {}
    PosixFileStream(int fd, const struct stat& st, bool regular)
        : PosixFileStream(fd, st, regular, regular) {}
    ~PosixFileStream() override {
        FlushQuietly();
        if (registered_)
            Registry().Remove(id_);
        ::close(fd_); // also drops the lock
    }

protected:
    std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) override {
        return ReadSome(fd_, buffer, count, regular_ ? offset : -1);
    }
    void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
        if (const int err = WriteAll(fd_, buffer, count, regular_ ? offset : -1); err != 0)
            ThrowIo(err);
    }

private:
    int fd_;
    FileId id_;
    bool registered_;
    bool regular_;
};

// Makes an open regular file this process's exclusive stream: the advisory lock (no other
// exclusive opener anywhere) and the registry (no other stream of ours on the same inode).
[[nodiscard]] bool TakeExclusive(int fd, const struct stat& st) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return Registry().Add(IdOf(st));
}

[[nodiscard]] std::string OpenError(const std::string& path) {
    return "Cannot open file " + path;
}
[[nodiscard]] std::string CreateError(const std::string& path) {
    return "Cannot create file " + path;
}

} // namespace

std::unique_ptr<TStream> OpenFileRead(const std::string& path) {
    const auto name = Os(path);
    FdGuard fd(!name ? -1 : ::open(name->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        throw EFOpenError(OpenError(path));
    const bool regular = S_ISREG(st.st_mode);
    if (regular && !TakeExclusive(fd.get(), st))
        throw EFOpenError(OpenError(path));
    return std::make_unique<PosixFileStream>(fd.release(), st, regular);
}

std::unique_ptr<TStream> OpenFileShared(const std::string& path) {
    const auto name = Os(path);
    if (!name)
        throw EFOpenError(ErrorInWords(ENOENT));
    FdGuard fd(::open(name->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        throw EFOpenError(ErrorInWords(errno));
    if (S_ISDIR(st.st_mode))
        throw EFOpenError(ErrorInWords(EISDIR));
    // Never registered as an exclusive stream: nothing here keeps another opener out.
    return std::make_unique<PosixFileStream>(fd.release(), st, false, S_ISREG(st.st_mode));
}

std::string ErrorInWords(long code) {
    switch (code) {
    case ENOENT:
        return "no such file";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EISDIR:
        return "is a folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EFBIG:
        return "file too large";
    case ENAMETOOLONG:
        return "name too long";
    case ELOOP:
        return "too many symbolic links";
    case EAGAIN:
    case ETXTBSY:
        return "locked by another program";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    case EEXIST:
        return "exists";
    case EPIPE:
        return "broken pipe";
    case ENXIO:
    case ENODEV:
        return "no such device";
    case EIO:
        return "input/output error on the device";
    default:
        break;
    }
    std::string text = std::strerror(static_cast<int>(code));
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
        (text.size() < 2 || text[1] < 'A' || text[1] > 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return Ours(text);
}

std::string WhyCannotCreate(const std::string& path) {
    const auto name = Os(path);
    if (!name)
        return "not a name this file system can hold";
    struct stat st {};
    if (::lstat(name->c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? ErrorInWords(EISDIR) : ErrorInWords(EEXIST);
    const auto slash = name->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name->substr(0, slash);
    const std::string leaf = slash == std::string::npos ? *name : name->substr(slash + 1);
    if (leaf.size() > NAME_MAX)
        return ErrorInWords(ENAMETOOLONG);
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "no such folder" : ErrorInWords(errno);
    if (!S_ISDIR(st.st_mode))
        return ErrorInWords(ENOTDIR);
    std::string probe = folder + "/.tarvimo-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrorInWords(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

std::unique_ptr<TStream> CreateFileWrite(const std::string& path) {
    // No O_TRUNC: the file is emptied only once it is known to be no stream's file.
    const auto name = Os(path);
    FdGuard fd(!name ? -1 : ::open(name->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        throw EFCreateError(CreateError(path));
    const bool regular = S_ISREG(st.st_mode);
    if (regular && !TakeExclusive(fd.get(), st))
        throw EFCreateError(CreateError(path));
    // An empty file is left alone: ext4 takes a truncation to zero for a file about to be
    // replaced and writes it all back when it is closed, which costs as much as the copy.
    struct stat locked {};
    const bool empty = ::fstat(fd.get(), &locked) == 0 && locked.st_size == 0;
    if (regular && !empty && ::ftruncate(fd.get(), 0) != 0) {
        Registry().Remove(IdOf(st));
        throw EFCreateError(CreateError(path));
    }
    st.st_size = 0;
    return std::make_unique<PosixFileStream>(fd.release(), st, regular);
}

namespace detail {

std::optional<std::string> SystemPath(const std::string& path) {
    return Os(path);
}
std::string OurPath(const std::string& systemPath) {
    return Ours(systemPath);
}
std::string CauseOf(int err) {
    return CauseText(err);
}
std::unique_ptr<TStream> StreamOverDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno == 0 ? EBADF : errno;
        ::close(fd);
        ThrowIo(err);
    }
    // Never registered as an exclusive stream: its Remove on closing finds nothing to remove.
    return std::make_unique<PosixFileStream>(fd, st, false, true);
}

} // namespace detail

namespace {

class PosixTextFile final : public TextFile {
public:
    explicit PosixTextFile(int fd) : fd_(fd) {}
    ~PosixTextFile() override { Close(); }
    PosixTextFile(const PosixTextFile&) = delete;
    PosixTextFile& operator=(const PosixTextFile&) = delete;

    void WriteLine(const std::string& line) override {
        if (fd_ < 0)
            ThrowIo(EBADF);
        const std::string bytes = line + "\r\n";
        if (const int err = WriteAll(fd_, bytes.data(), bytes.size()); err != 0)
            ThrowIo(err);
    }
    void Close() override {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }

private:
    int fd_;
};

// Opens a text file for writing with a lock that keeps a second writer out.
[[nodiscard]] int OpenLockedText(const std::string& path, int flags, int& err) {
    const auto name = Os(path);
    if (!name) {
        err = ENOENT;
        return -1;
    }
    const int fd = ::open(name->c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        err = EACCES;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<TextFile> CreateTextFile(const std::string& path) {
    int err = 0;
    const int fd = OpenLockedText(path, O_CREAT, err);
    if (fd < 0)
        ThrowIo(err);
    if (::ftruncate(fd, 0) != 0) {
        err = errno;
        ::close(fd);
        ThrowIo(err);
    }
    return std::make_unique<PosixTextFile>(fd);
}

std::unique_ptr<TextFile> AppendTextFile(const std::string& path) {
    int err = 0;
    const int fd = OpenLockedText(path, O_APPEND, err);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixTextFile>(fd);
}

namespace {

[[nodiscard]] bool StatOf(const std::string& path, struct stat& st) {
    const auto name = Os(path);
    return name && ::stat(name->c_str(), &st) == 0;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) {
    const auto name = Os(path);
    return name && ::mkdir(name->c_str(), 0777) == 0;
}

std::int64_t FileSize(const std::string& path) {
    const auto name = Os(path);
    if (!name)
        return -1;
    // Non-blocking so that a FIFO does not hang the measurement.
    FdGuard fd(::open(name->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

void ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    const auto name = Os(path);
    if (!name)
        ThrowIo(ENOENT);
    const std::string& target = *name;
    const std::string temp = target + ".tmp~" + std::to_string(::getpid());
    // A rename needs only the folder to be writable; a target the user may not write must stay
    // as it is, as it would for a write in place.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        ThrowIo(errno);
    FdGuard fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0)
        ThrowIo(errno);
    int err = WriteAll(fd.get(), bytes.data(), bytes.size());
    if (err == 0 && ::fsync(fd.get()) != 0)
        err = errno;
    if (::close(fd.release()) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        ThrowIo(err);
    }
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
    const auto name = Os(path);
    if (!name)
        return std::nullopt;
    FdGuard fd(::open(name->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

bool DeleteFile(const std::string& path) {
    const auto name = Os(path);
    return name && ::unlink(name->c_str()) == 0;
}

std::string ShortPathName(const std::string& path) {
    const auto name = Os(path);
    if (!name)
        return {};
    char* resolved = ::realpath(name->c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result = Ours(resolved);
    std::free(resolved);
    return result;
}

std::string ExeFilePath() {
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0)
        return {};
    buf.resize(static_cast<std::size_t>(n));
    return Ours(buf);
}

bool DirectoryWritable(const std::string& dir) {
    const auto name = Os(dir);
    if (!name)
        return false;
    std::string probe = *name;
    if (probe.back() != '/')
        probe += '/';
    probe += ".tarvimo-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string UserConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return Ours(xdg) + (Ours(xdg).back() == '/' ? "" : "/") + "tarvimo/";
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr ? Ours(home) : std::string();
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + ".config/tarvimo/";
}

void Beep() {
    if (::isatty(STDERR_FILENO))
        (void)!::write(STDERR_FILENO, "\a", 1);
}

namespace {

// Runs f with one locale category taken from the environment, then puts the old one back.
template <typename F> auto WithUserLocale(int category, F f) {
    const char* current = std::setlocale(category, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    std::setlocale(category, "");
    auto result = f();
    std::setlocale(category, saved.c_str());
    return result;
}

[[nodiscard]] std::string Format(const char* pattern, const std::tm& tm) {
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return Cp1251FromUtf8(std::string(buf, n));
}

// A locale separator as 1251 text. The C locale has no thousands separator: keep the
// default. A space the code page lacks (U+202F in some Russian locales) becomes the
// no-break space 0xA0, not an escape in the middle of a number.
[[nodiscard]] std::string SeparatorIn1251(const char* utf8, const std::string& fallback) {
    if (utf8 == nullptr || utf8[0] == '\0')
        return fallback;
    const std::string converted = Cp1251FromUtf8(utf8);
    return HoldsEscape(converted) ? "\xA0" : converted;
}

} // namespace

LocaleFormats NowInLocale() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return WithUserLocale(LC_TIME, [&] { return LocaleFormats{Format("%x", tm), Format("%X", tm)}; });
}

NumberSeparators LocaleNumberSeparators() {
    return WithUserLocale(LC_NUMERIC, [] {
        NumberSeparators result;
        const std::lconv* lc = std::localeconv();
        if (lc == nullptr)
            return result;
        result.thousands = SeparatorIn1251(lc->thousands_sep, result.thousands);
        result.decimal = SeparatorIn1251(lc->decimal_point, result.decimal);
        return result;
    });
}

namespace {

class FdChannel final : public RawChannel {
public:
    explicit FdChannel(int fd) : fd_(fd) {}
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        return platform::ReadSome(fd_, buffer, count);
    }
    void WriteAll(const void* buffer, std::size_t count) override {
        if (const int err = platform::WriteAll(fd_, buffer, count); err != 0)
            ThrowIo(err);
    }

private:
    int fd_;
};

[[nodiscard]] std::optional<FileId> IdOfFd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return IdOf(st);
}

void WriteText(int fd, const std::string& text) {
    const std::string utf8 = Utf8From1251(text);  // a name as the user gave it, bytes and all
    (void)WriteAll(fd, utf8.data(), utf8.size()); // nowhere left to report a failure to
}

} // namespace

std::unique_ptr<RawChannel> StdinChannel() {
    return std::make_unique<FdChannel>(STDIN_FILENO);
}
std::unique_ptr<RawChannel> StdoutChannel() {
    return std::make_unique<FdChannel>(STDOUT_FILENO);
}

std::optional<FileId> IdOfPath(const std::string& path) {
    const auto name = Os(path);
    struct stat st {};
    if (!name || ::stat(name->c_str(), &st) != 0)
        return std::nullopt;
    return IdOf(st);
}

std::optional<FileId> IdOfStdin() {
    return IdOfFd(STDIN_FILENO);
}
std::optional<FileId> IdOfStdout() {
    return IdOfFd(STDOUT_FILENO);
}

bool PathExists(const std::string& path) {
    const auto name = Os(path);
    struct stat st {};
    return name && ::lstat(name->c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    const auto name = Os(path);
    struct stat st {};
    return name && ::lstat(name->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WriteStderr(const std::string& text) {
    WriteText(STDERR_FILENO, text);
}
void WriteStdout(const std::string& text) {
    WriteText(STDOUT_FILENO, text);
}

void PrepareProcess() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

} // namespace tarvimo::platform
