/*
 * These helpers fork, so that lost privileges, a private mount or a held file touch the child
 * while the calling process stays as it was. In RunInChild the child prepares itself, runs the
 * body and sends its text through a pipe; the parent reads that pipe to its end and only then
 * collects the exit status, which tells a refused preparation from a finished body or a dead
 * child. HeldElsewhere keeps its child alive between constructor and destructor, and RunProgram
 * turns its child into another program.
 */
#include "Child.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <grp.h>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace tarvimo::kit {
namespace {

constexpr uid_t kNobody = 65534;

// In a child: becomes the unprivileged user when root; false when that is refused.
bool DropPrivileges() {
    if (::geteuid() != 0)
        return true;
    // Groups and group id go first because changing them needs the root rights that setuid gives
    // up.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() != 0;
}

// A write may take only part of the bytes: when 6 of 10 are taken, the next call starts at byte 6
// with 4 left.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The end comes only when every copy of the pipe's write end is closed, so callers close their own
// copy before reading.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// Runs `body` in a child process once `prepare` succeeded there; gives what the body returned,
// or nullopt with `cannot` in `why` when prepare failed, or no pipe could be had.
std::optional<std::string> RunInChild(const std::function<bool()>& prepare,
                                      const std::function<std::string()>& body, const char* cannot,
                                      std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be written twice.
        if (!prepare())
            ::_exit(kCannotDrop);
        std::string out;
        // An exception that unwound past this point would let the child carry on in the caller's
        // code as a second parent.
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("escaped: ") + e.what();
        }
        WriteAll(fds[1], out);
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reading comes before waiting: a text larger than the pipe holds would block the child in
    // write while the parent waited for its exit.
    std::string out = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        why = cannot;
        return std::nullopt;
    }
    // A child that died gives a text no test expects, rather than a skip that would hide it.
    if (WIFSIGNALED(status))
        return "the child process died of signal " + std::to_string(WTERMSIG(status)) + " after: " + out;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended with status " + std::to_string(WEXITSTATUS(status)) +
               " after: " + out;
    return out;
}

} // namespace

std::optional<std::string> RunAsOtherUser(const std::function<std::string()>& body, std::string& why) {
    return RunInChild(
        DropPrivileges, body,
        "this root process may not change to an unprivileged user, and root ignores permission bits", why);
}

void OpenToOthers(const std::string& dir) {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::all, std::filesystem::perm_options::replace,
                                 ec);
}

#ifdef __linux__
std::optional<std::string> RunWithSmallFileSystem(const std::string& dir, int kib,
                                                  const std::function<std::string()>& body,
                                                  std::string& why) {
    // The new namespace is made private before the tmpfs is mounted, as a shared mount would
    // propagate back to the parent's. With kib 64 the options read "size=64k,mode=0777".
    const auto mount = [&] {
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tarvimo-faults", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    };
    return RunInChild(mount, body,
                      "this process may not mount a file system of its own (needs CAP_SYS_ADMIN and unshare)",
                      why);
}

bool RemountReadOnly(const std::string& dir) {
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
#endif

// The child sends one byte over ready to say whether it got the file; release carries no bytes,
// its closing being the signal to end.
HeldElsewhere::HeldElsewhere(const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // Declared outside the try so that the file stays open until the child exits.
        std::unique_ptr<TStream> held;
        try {
            held = platform::OpenFileRead(path);
        } catch (...) {
        }
        WriteAll(ready[1], held ? "1" : "0");
        (void)ReadAll(release[0]); // until the parent lets go
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    // Blocks until the child has tried to open the file; a child that ends without answering
    // counts as not holding.
    holding_ = ::read(ready[0], &c, 1) == 1 && c == '1';
    ::close(ready[0]);
}

// Closing the pipe must come before the wait, since the child ends only on that end of file. After
// the wait the file is no longer held.
HeldElsewhere::~HeldElsewhere() {
    if (release_ >= 0)
        ::close(release_);
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
}

ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
    ProgramRun run;
    int err[2];
    if (::pipe(err) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(err[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(err[1], 2);
        if (options.otherUser && !DropPrivileges())
            ::_exit(kCannotDrop);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        // Both the ignored signal and the limit survive execv, so they apply to the program
        // itself.
        if (options.fileSizeLimit != 0) {
            // Ignored, the signal lets the write fail with EFBIG as a full disk would.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // argv points into path and copies, so neither may change before execv; the final null
        // ends the list.
        std::vector<char*> argv;
        std::string path = exe;
        argv.push_back(path.data());
        std::vector<std::string> copies(args);
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    run.err = ReadAll(err[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by signal 9 gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

} // namespace tarvimo::kit
#endif
