// The temporary-and-rename output on POSIX. The temporary is made with O_EXCL (mkostemp) in the
// target's own folder, so the rename cannot cross file systems and nothing another user put
// there in advance is ever opened; a target that may not be replaced is put in place with
// RENAME_NOREPLACE, or a hard link where the file system lacks it, or, where it has neither
// (exFAT, vfat and other FUSE file systems, some network shares), by claiming the name with
// O_CREAT|O_EXCL and renaming the temporary over the claim: a file that appears meanwhile is
// never lost.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/Exceptions.h"
#include "PlatformDetail.h"
#include "SafeOutput.h"
#include "TemporaryMarks.h"

namespace tarvimo::platform {
namespace {

using detail::SystemPath;

constexpr unsigned kPermissionBits = 0777;

[[nodiscard]] unsigned CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

[[nodiscard]] std::string FolderOf(const std::string& systemPath) {
    const auto slash = systemPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : systemPath.substr(0, slash);
}

// The interrupts that remove marked files are held off while a file changes from temporary to
// final, so that a handler never removes a file that is already in place, nor leaves a claim.
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, sig);
        held_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
    }
    ~InterruptsHeld() {
        if (held_)
            (void)::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t old_{};
    bool held_ = false;
};

// The errors by which a file system says it cannot do an operation at all, as opposed to
// refusing it for this file.
[[nodiscard]] bool Unsupported(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP || err == EPERM ||
           err == EXDEV || err == EMLINK;
}

// Puts `from` at `to` where nothing is, through an empty file made with O_EXCL: only this process
// can have made it, so renaming over it replaces nothing anyone else wrote. Interrupts are held
// off by the caller, so the claim never outlives the call. Gives 0 or the errno.
[[nodiscard]] int RenameOverClaim(const std::string& from, const std::string& to) {
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    const int err = errno;
    ::unlink(to.c_str());
    return err;
}

// Gives 0 or the errno of the failure.
[[nodiscard]] int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno))
        return errno;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (!Unsupported(errno))
        return errno;
    return RenameOverClaim(from, to);
}

class PosixPendingFile final : public PendingFile {
public:
    PosixPendingFile(std::string target, std::string temp, int fd, bool replacing, bool mayReplace)
        : target_(std::move(target)), temp_(std::move(temp)), syncFd_(::dup(fd)), replacing_(replacing),
          mayReplace_(mayReplace), tempMark_(temp_), stream_(detail::StreamOverDescriptor(fd)) {}
    ~PosixPendingFile() override {
        stream_.reset();
        if (syncFd_ >= 0)
            ::close(syncFd_);
        if (!committed_)
            ::unlink(temp_.c_str());
    }
    PosixPendingFile(const PosixPendingFile&) = delete;
    PosixPendingFile& operator=(const PosixPendingFile&) = delete;

    TStream& Stream() override { return *stream_; }

    void Commit() override {
        stream_->Flush();
        // Only a replaced file has anything to lose in a crash right after the rename.
        if (replacing_ && (syncFd_ < 0 || ::fsync(syncFd_) != 0))
            Fail(syncFd_ < 0 ? EBADF : errno);
        stream_.reset();
        InterruptsHeld held;
        const int err = mayReplace_ ? (::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                                    : RenameNoReplace(temp_, target_);
        if (err != 0)
            Fail(err);
        committed_ = true;
        tempMark_.Clear();
    }

private:
    [[noreturn]] void Fail(int err) {
        stream_.reset();
        ::unlink(temp_.c_str());
        committed_ = true; // nothing left to remove
        throw EInOutError(err == EEXIST ? std::string("File exists") : detail::CauseOf(err));
    }

    std::string target_;
    std::string temp_;
    int syncFd_;
    bool replacing_;
    bool mayReplace_;
    bool committed_ = false;
    detail::TemporaryMark tempMark_;
    std::unique_ptr<TStream> stream_;
};

} // namespace

PathKind KindOfPath(const std::string& path) {
    const auto name = SystemPath(path);
    struct stat st {};
    if (!name || ::lstat(name->c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::Regular;
    if (S_ISLNK(st.st_mode))
        return PathKind::Link;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

unsigned EffectiveNewMode(std::optional<unsigned> mode) {
    return mode.value_or(0666) & kPermissionBits & ~CurrentUmask();
}

std::string FinalPath(const std::string& path) {
    if (KindOfPath(path) != PathKind::Link)
        return path;
    const auto name = SystemPath(path);
    char* resolved = name ? ::realpath(name->c_str(), nullptr) : nullptr;
    if (resolved == nullptr)
        return path;
    std::string result = detail::OurPath(resolved);
    std::free(resolved);
    return result;
}

std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path, const OutputRules& rules) {
    const auto name = SystemPath(path);
    const std::string target = name.value_or("");
    struct stat old {};
    const bool exists = name && ::lstat(target.c_str(), &old) == 0;
    // A name no folder can hold fails here, before the run, not at the rename after it.
    const bool tooLong =
        target.size() - (target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1) > NAME_MAX;
    if (!name || tooLong || (exists && !S_ISREG(old.st_mode)))
        throw EFCreateError("Cannot create file " + path);
    if (exists && !rules.replace)
        throw EInOutError("File exists");
    // A rename needs only the folder to be writable; a file the user may not write stays as it
    // is, as it would for a write in place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw EInOutError(detail::CauseOf(errno));
    std::string temp = FolderOf(target) + "/.tarvimo-XXXXXX";
    // Until the temporary is marked, an interrupt would leave it behind.
    InterruptsHeld held;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError("Cannot create file " + path);
    if (exists) {
        // Keep the replaced file's owner where this process may give it (root), and its permission
        // bits, but never a setuid or setgid bit on bytes that are not the ones it was given to.
        (void)!::fchown(fd, old.st_uid, old.st_gid);
        (void)::fchmod(fd, old.st_mode & kPermissionBits);
    } else {
        (void)::fchmod(fd, EffectiveNewMode(rules.mode));
    }
    return std::make_unique<PosixPendingFile>(target, temp, fd, exists, rules.replace);
}

} // namespace tarvimo::platform
