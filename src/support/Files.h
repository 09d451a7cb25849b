#pragma once
// __Files, the OS-free part: path walking, the creation of a whole directory chain through a
// given directory maker, and the directory/name split of a path (platform/FileSystem.h adds
// the file size and the chain made on disk). Paths are Windows-1251 byte strings in the
// native form (backslash and drive colon on Windows, '/' on POSIX); the style can be given
// explicitly so that either form can be exercised on any host.
#include <cstddef>
#include <functional>
#include <string>

namespace tarvimo {

enum class PathStyle { Windows, Posix };
#ifdef _WIN32
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
inline constexpr char PathDelim = '\\';
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
inline constexpr char PathDelim = '/';
#endif

// One step of the walk used by ForceDirs; pos counts from 1 and may address any length.
// Windows style: takes the component at pos up to the next backslash; a path of 3 bytes or
// fewer, or an empty component (leading or doubled backslash), ends the walk.
// Posix style: '/' separates, repeated slashes count as one, and on the first call a leading
// '/' stays with the first component, so "/a/b" accumulates "/a", then "/a/b".
void NextPathPart(std::size_t& pos, const std::string& path, std::string& accumulated, bool& more,
                  bool firstCall, PathStyle style = NativePathStyle);

// Creates every missing directory of the path, shortest prefix first, through createDir (it
// returns false when the directory could not be made; the walk goes on regardless). Windows
// style skips the prefixes of 3 bytes or fewer (the drive); Posix style skips only the root "/".
using CreateDirFunction = std::function<bool(const std::string&)>;
void ForceDirs(const std::string& path, PathStyle style, const CreateDirFunction& createDir);

// Up to and including the last separator (or, on Windows, drive colon); empty when none.
[[nodiscard]] std::string ExtractFilePath(const std::string& path, PathStyle style = NativePathStyle);
// What follows the last separator (or drive colon).
[[nodiscard]] std::string ExtractFileName(const std::string& path, PathStyle style = NativePathStyle);

} // namespace tarvimo
