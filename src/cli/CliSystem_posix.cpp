/*
 * Reaches the standard handles, file identity and the console through POSIX calls. FdChannel moves
 * raw bytes and throws EInOutError with a cause from CauseText, while WriteText sends messages
 * through the same channel but drops its failures. Paths and texts come in as 1251 and are turned
 * into UTF-8 before a system call sees them.
 */
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "CliSystem.h"
#include "StdStreams.h"
#include "support/Cp1251.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {
namespace {

[[nodiscard]] std::string CauseText(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case EACCES:
    case EPERM:
    // Reading or writing a descriptor that is closed, or open only the other way, gives EBADF.
    case EBADF:
        return "File access denied";
    case EPIPE:
        return "Broken pipe";
    default:
        return "I/O error " + std::to_string(err);
    }
}

class FdChannel final : public RawChannel {
public:
    explicit FdChannel(int fd) : fd_(fd) {}
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        for (;;) {
            // 0 is the end of the data, and a short read is passed on as it is.
            const ssize_t n = ::read(fd_, buffer, count);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw EInOutError(CauseText(errno));
        }
    }
    void WriteAll(const void* buffer, std::size_t count) override {
        const auto* p = static_cast<const char*>(buffer);
        while (count > 0) {
            const ssize_t n = ::write(fd_, p, count);
            if (n < 0 && errno == EINTR)
                continue;
            // A write that takes nothing counts as a full disk; trying again could loop for ever.
            if (n <= 0)
                throw EInOutError(CauseText(n < 0 ? errno : ENOSPC));
            // Of 10 bytes a pipe may take 4; the next round offers the other 6.
            p += n;
            count -= static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

std::optional<FileId> IdOf(const struct stat& st) {
    return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> IdOfFd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return IdOf(st);
}

void WriteText(int fd, const std::string& text) {
    const std::string utf8 = Utf8From1251(text);
    FdChannel channel(fd);
    try {
        channel.WriteAll(utf8.data(), utf8.size());
    } catch (const Exception&) {
        // Nowhere left to report to.
    }
}

} // namespace

std::unique_ptr<RawChannel> StdinChannel() {
    return std::make_unique<FdChannel>(STDIN_FILENO);
}
std::unique_ptr<RawChannel> StdoutChannel() {
    return std::make_unique<FdChannel>(STDOUT_FILENO);
}

std::optional<FileId> IdOfPath(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link and its target give the same id.
    if (::stat(Utf8From1251(path).c_str(), &st) != 0)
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
    struct stat st {};
    // lstat looks at the link itself, so a link that leads nowhere still exists.
    return ::lstat(Utf8From1251(path).c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(Utf8From1251(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WriteStderr(const std::string& text) {
    WriteText(STDERR_FILENO, text);
}
void WriteStdout(const std::string& text) {
    WriteText(STDOUT_FILENO, text);
}

void PrepareProcess() {
    // Once ignored, these signals leave write to fail with EPIPE or EFBIG, which CauseText puts in
    // words.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace tarvimo::cli
