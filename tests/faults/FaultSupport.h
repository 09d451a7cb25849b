#pragma once
// What the fault-injection tests share: scratch directories, a checksum of a file taken before
// and after each fault, a stream that fails after a given number of bytes, and (POSIX) ways to
// meet a fault as another process or another user would.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../src/support/Stream.h"

namespace tarvimo::faults {

// A fresh directory under the system's temporary directory, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The directory with a trailing separator, as the program's own paths carry it.
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

[[nodiscard]] std::string Bytes(std::size_t count, unsigned seed = 1);
void WriteFile(const std::string& path, const std::string& bytes);
[[nodiscard]] std::optional<std::string> ReadFile(const std::string& path);
[[nodiscard]] bool Exists(const std::string& path); // a file, a directory or anything else

// What a file holds, compared before and after a fault: missing, or its size and checksum.
struct FileSum {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t fnv1a = 0;
    bool operator==(const FileSum&) const = default;
};
[[nodiscard]] FileSum SumOf(const std::string& path);
void PrintTo(const FileSum& sum, std::ostream* os); // for the test failure messages

// True when the file, now marked read-only, really refuses to be opened for writing: wine run
// as root, like root on POSIX, writes read-only files all the same.
[[nodiscard]] bool ReadOnlyStopsWrites(const std::string& path);

// Passes reads through and writes until `limit` bytes have been written; the write that would
// go past it writes what fits and raises EInOutError("Disk full"), as a full disk does.
class TFailingStream final : public TStream {
public:
    TFailingStream(std::unique_ptr<TStream> inner, std::uint64_t limit) : inner_(std::move(inner)), limit_(limit) {}
    [[nodiscard]] std::int64_t Position() override { return inner_->Position(); }
    void SetPosition(std::int64_t pos) override { inner_->SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_->Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override { return inner_->Read(buffer, count); }
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override { inner_->Flush(); }

private:
    std::unique_ptr<TStream> inner_;
    std::uint64_t limit_;
    std::uint64_t written_ = 0;
};

#ifndef _WIN32
// Runs `body` in a child process, as an unprivileged user when this process is root (permission
// bits do not stop root, so a read-only file is only read-only to someone else). Gives what
// the body returned, or nullopt and a reason in `why` when the child could not be run so.
[[nodiscard]] std::optional<std::string> RunAsOtherUser(const std::function<std::string()>& body, std::string& why);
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

// One run of tarvimo-cli as a separate process.
struct CliRun {
    int exitCode = -1;
    std::string err;
};
struct CliOptions {
    bool otherUser = false;          // run as an unprivileged user (see RunAsOtherUser)
    std::uint64_t fileSizeLimit = 0; // nonzero: writes past this many bytes of a file fail (EFBIG)
    std::string cwd{};               // nonempty: the directory it runs in
};
inline constexpr int kCliCannotDrop = 77; // RunCli's exit code when otherUser could not be had
[[nodiscard]] bool CliBuilt();
[[nodiscard]] CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {});
#endif

} // namespace tarvimo::faults
