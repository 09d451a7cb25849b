/*
 * Forwards size queries to the platform layer and gives the shared path walk CreateDir as its
 * directory maker.
 */
#include "FileSystem.h"

#include "Platform.h"

namespace tarvimo {

std::int64_t FileSizeOf(const std::string& path) {
    return platform::FileSize(path);
}

void ForceDirs(const std::string& path, PathStyle style) {
    ForceDirs(path, style, [](const std::string& dir) { return platform::CreateDir(dir); });
}

} // namespace tarvimo
