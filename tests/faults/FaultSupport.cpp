#include "FaultSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <system_error>

#include "../../src/platform/Platform.h"
#include "../../src/support/Exceptions.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvimo::faults {
namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("tarvimo-faults-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    path_ = dir.string();
    path_ += static_cast<char>(fs::path::preferred_separator);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken the permissions away; give them back so everything can go.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string Bytes(std::size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(count, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

FileSum SumOf(const std::string& path)
{
    const auto bytes = ReadFile(path);
    if (!bytes || !fs::is_regular_file(path))
        return {};
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : *bytes)
        h = (h ^ c) * 1099511628211ull;
    return {true, bytes->size(), h};
}

bool ReadOnlyStopsWrites(const std::string& path)
{
    std::ofstream f(path, std::ios::binary | std::ios::app);
    return !f.is_open();
}

void PrintTo(const FileSum& sum, std::ostream* os)
{
    if (!sum.exists)
        *os << "(no file)";
    else
        *os << sum.size << " bytes, FNV-1a " << std::hex << sum.fnv1a << std::dec;
}

std::size_t TFailingStream::Write(const void* buffer, std::size_t count)
{
    const std::uint64_t room = limit_ - std::min(limit_, written_);
    if (count <= room) {
        written_ += count;
        return inner_->Write(buffer, count);
    }
    if (room > 0)
        (void)inner_->Write(buffer, static_cast<std::size_t>(room));
    written_ = limit_;
    throw EInOutError("Disk full");
}

#ifndef _WIN32
namespace {

constexpr int kCannotDrop = 77;
constexpr uid_t kNobody = 65534;

// In a child: becomes the unprivileged user when root; false when that is refused.
bool DropPrivileges()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() != 0;
}

void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd)
{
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

} // namespace

std::optional<std::string> RunAsOtherUser(const std::function<std::string()>& body, std::string& why)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!DropPrivileges())
            ::_exit(kCannotDrop);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("escaped: ") + e.what();
        }
        WriteAll(fds[1], out);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        why = "this root process may not change to an unprivileged user, and root ignores permission bits";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "the child process died";
        return std::nullopt;
    }
    return out;
}

#ifdef __linux__
std::optional<std::string> RunWithSmallFileSystem(const std::string& dir, int kib,
                                                  const std::function<std::string()>& body, std::string& why)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tarvimo-faults", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            ::_exit(kCannotDrop);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("escaped: ") + e.what();
        }
        WriteAll(fds[1], out);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        why = "this process may not mount a file system of its own (needs CAP_SYS_ADMIN and unshare)";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "the child process died";
        return std::nullopt;
    }
    return out;
}

bool RemountReadOnly(const std::string& dir)
{
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
#endif

void OpenToOthers(const std::string& dir)
{
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, fs::perm_options::replace, ec);
}

HeldElsewhere::HeldElsewhere(const std::string& path)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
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
    holding_ = ::read(ready[0], &c, 1) == 1 && c == '1';
    ::close(ready[0]);
}

HeldElsewhere::~HeldElsewhere()
{
    if (release_ >= 0)
        ::close(release_);
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
}

bool CliBuilt()
{
#ifdef TARVIMO_CLI_PATH
    return ::access(TARVIMO_CLI_PATH, X_OK) == 0;
#else
    return false;
#endif
}

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options)
{
    CliRun run;
#ifdef TARVIMO_CLI_PATH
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
            ::_exit(kCliCannotDrop);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        if (options.fileSizeLimit != 0) {
            // Ignored, the signal lets the write fail with EFBIG as a full disk would.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        std::string exe = TARVIMO_CLI_PATH;
        argv.push_back(exe.data());
        std::vector<std::string> copies(args);
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    run.err = ReadAll(err[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#else
    (void)args;
    (void)options;
#endif
    return run;
}
#endif

} // namespace tarvimo::faults
