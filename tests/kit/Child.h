#pragma once
// Faults met as another process or another user would meet them (POSIX): a body run in a child
// process, as an unprivileged user or over a small file system of its own; a file held open
// elsewhere; a program run with its own limits.
#ifndef _WIN32
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvimo::kit {

// Runs `body` in a child process, as an unprivileged user when this process is root (permission
// bits do not stop root, so a read-only file is only read-only to someone else). Gives what
// the body returned, or nullopt and a reason in `why` when the child could not be run so; a
// child that died gives a text saying so, which no test takes for its body's.
[[nodiscard]] std::optional<std::string> RunAsOtherUser(const std::function<std::string()>& body,
                                                        std::string& why);
// Makes the directory (and what it holds) reachable for the other user of RunAsOtherUser.
void OpenToOthers(const std::string& dir);

#ifdef __linux__
// Runs `body` in a child process that has a fresh tmpfs of `kib` KiB mounted at `dir`, seen by
// that child alone: a small, real file system to fill or to make read-only. Gives what the body
// returned, or nullopt and the reason in `why` when this machine does not allow the mount.
[[nodiscard]] std::optional<std::string> RunWithSmallFileSystem(const std::string& dir, int kib,
                                                                const std::function<std::string()>& body,
                                                                std::string& why);
// Inside such a body: makes the file system at dir read-only.
[[nodiscard]] bool RemountReadOnly(const std::string& dir);
#endif

// Holds a file open in another process, exclusively, as a second copy of the program would,
// until destroyed.
class HeldElsewhere {
public:
    explicit HeldElsewhere(const std::string& path);
    ~HeldElsewhere();
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;
    [[nodiscard]] bool Holding() const { return holding_; }

private:
    int pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// One run of a program as a separate process, its standard input and output on /dev/null.
struct ProgramRun {
    int exitCode = -1; // 128 + the signal when one ended it
    std::string err;
};
struct ProgramOptions {
    bool otherUser = false;          // run as an unprivileged user (see RunAsOtherUser)
    std::uint64_t fileSizeLimit = 0; // nonzero: writes past this many bytes of a file fail (EFBIG)
    std::string cwd{};               // nonempty: the directory it runs in
};
inline constexpr int kCannotDrop = 77; // RunProgram's exit code when otherUser could not be had
[[nodiscard]] ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                                    const ProgramOptions& options = {});

} // namespace tarvimo::kit
#endif
