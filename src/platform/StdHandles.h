#pragma once
// What the command line needs of the system beyond the file services: its standard handles,
// which file a path or a handle reaches, the kind of thing at a path, and text for the user.
// Implemented beside the file services (Platform_posix.cpp / Platform_win.cpp), with the same
// failure texts, write loop and file identity. Paths and texts are 1251.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvimo::platform {

// Which file a path or a handle reaches, whatever its spelling.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FileId&) const = default;
};

[[nodiscard]] std::optional<FileId> IdOfPath(const std::string& path);
// Only when the handle is a file on disk; a pipe or terminal gives none.
[[nodiscard]] std::optional<FileId> IdOfStdin();
[[nodiscard]] std::optional<FileId> IdOfStdout();

// Anything at the path: a file, a directory, a device.
[[nodiscard]] bool PathExists(const std::string& path);
// A plain file on disk: never a device, pipe or directory.
[[nodiscard]] bool IsRegularFile(const std::string& path);

// Raw access to one standard handle, so that the command line's streams can be tested over
// any source.
class RawChannel {
public:
    virtual ~RawChannel() = default;
    // Gives 0 at the end; raises EInOutError naming the cause.
    [[nodiscard]] virtual std::size_t ReadSome(void* buffer, std::size_t count) = 0;
    // Writes all or raises EInOutError naming the cause.
    virtual void WriteAll(const void* buffer, std::size_t count) = 0;
};

[[nodiscard]] std::unique_ptr<RawChannel> StdinChannel();
[[nodiscard]] std::unique_ptr<RawChannel> StdoutChannel();

// Texts for the user, converted from 1251 for the console.
void WriteStderr(const std::string& text);
void WriteStdout(const std::string& text);

// Standard error is a terminal (a console on Windows), where a line can be rewritten in place.
[[nodiscard]] bool StderrIsTerminal();

// A closed pipe or an exceeded file size limit becomes a failed write, not a killed process.
void PrepareProcess();

} // namespace tarvimo::platform
