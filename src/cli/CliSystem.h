#pragma once
// What the command line needs from the system beyond the platform layer: the standard
// handles, file identity and kind, and text on the console. Paths and texts are 1251.
#include <cstdint>
#include <optional>
#include <string>

namespace tarvimo::cli {

// Which file a path or a handle reaches, whatever its spelling.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

[[nodiscard]] std::optional<FileId> IdOfPath(const std::string& path);
// Only when the handle is a file on disk; a pipe or terminal gives none.
[[nodiscard]] std::optional<FileId> IdOfStdin();
[[nodiscard]] std::optional<FileId> IdOfStdout();

// Anything at the path: a file, a directory, a device.
[[nodiscard]] bool PathExists(const std::string& path);
// A plain file on disk: never a device, pipe or directory.
[[nodiscard]] bool IsRegularFile(const std::string& path);

// Texts for the user, converted from 1251 for the console.
void WriteStderr(const std::string& text);
void WriteStdout(const std::string& text);

// A closed pipe or an exceeded file size limit becomes a failed write, not a killed process.
void PrepareProcess();

} // namespace tarvimo::cli
