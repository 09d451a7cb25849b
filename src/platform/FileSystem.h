#pragma once
// The __Files routines that touch the disk, over the platform's services; the path walking
// they rest on is the OS-free part in support/Files.h.
#include <cstdint>
#include <string>

#include "../support/Files.h"

namespace tarvimo {

// Size in bytes, or -1 when the file cannot be opened or measured (a directory, a missing
// file, an empty path, a denied access).
[[nodiscard]] std::int64_t FileSizeOf(const std::string& path);

// Creates every missing directory of the path, shortest prefix first; failures are silent.
// Windows style skips the prefixes of 3 bytes or fewer (the drive); Posix style skips only
// the root "/".
void ForceDirs(const std::string& path, PathStyle style = NativePathStyle);

} // namespace tarvimo
