/*
 * Walks a path one component at a time and cuts it at its last separator, under either path style.
 * ForceDirs holds the walk's state (pos, accumulated, more) and lends it by reference to
 * NextPathPart, which picks the Windows or the POSIX walker; a call adds at most one component,
 * and the loop ends once more is false. Both extract functions cut at NameStart, so directory and
 * name joined give the path again.
 */
#include "Files.h"

namespace tarvimo {
namespace {

void NextWindowsPart(std::size_t& pos, const std::string& path, std::string& accumulated, bool& more,
                     bool firstCall) {
    const std::size_t len = path.size();
    if (len <= 3 || pos < 1 || pos > len) {
        more = false;
        return;
    }
    const std::size_t start = pos - 1;
    const std::size_t sep = path.find('\\', start);
    std::string part;
    if (sep != std::string::npos) {
        part = path.substr(start, sep - start);
        // It also counts the bytes through the backslash, so k < len means that something follows.
        // In "C:\a\b" the first call takes "C:" and leaves pos at 4, the 'a'; in "C:\a\" the
        // closing backslash ends the walk.
        const std::size_t k = sep + 1; // 1-based index of the backslash
        more = k < len;
        pos = k < len ? k + 1 : len;
    } else {
        part = path.substr(start);
        more = false;
        pos = len;
    }
    // accumulated keeps its value here, so ForceDirs may pass the same prefix to createDir a
    // second time.
    if (part.empty()) {
        more = false;
        return;
    }
    if (!firstCall)
        accumulated += '\\';
    accumulated += part;
}

void NextPosixPart(std::size_t& pos, const std::string& path, std::string& accumulated, bool& more,
                   bool firstCall) {
    const std::size_t len = path.size();
    if (pos < 1 || pos > len) {
        more = false;
        return;
    }
    std::size_t i = pos - 1;
    const bool rooted = firstCall && path[i] == '/';
    while (i < len && path[i] == '/')
        ++i;
    if (i == len) {
        more = false;
        pos = len;
        return;
    }
    const std::size_t sep = path.find('/', i);
    const std::size_t end = sep == std::string::npos ? len : sep;
    std::size_t next = end;
    // Skipping the whole run of slashes makes more false for "a//", so no further call is made
    // with nothing to take.
    while (next < len && path[next] == '/')
        ++next;
    more = next < len;
    pos = more ? next + 1 : len;
    if (rooted)
        accumulated += '/';
    else if (!firstCall)
        accumulated += '/';
    accumulated.append(path, i, end - i);
}

[[nodiscard]] bool WorthCreating(const std::string& accumulated, PathStyle style) {
    if (style == PathStyle::Windows)
        return accumulated.size() > 3;
    return !accumulated.empty() && accumulated != "/";
}

[[nodiscard]] bool IsSeparator(char c, PathStyle style) {
    return c == '/' ? style == PathStyle::Posix : (c == '\\' || c == ':') && style == PathStyle::Windows;
}

[[nodiscard]] std::size_t NameStart(const std::string& path, PathStyle style) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1], style))
            return i;
    return 0;
}

} // namespace

void NextPathPart(std::size_t& pos, const std::string& path, std::string& accumulated, bool& more,
                  bool firstCall, PathStyle style) {
    if (style == PathStyle::Windows)
        NextWindowsPart(pos, path, accumulated, more, firstCall);
    else
        NextPosixPart(pos, path, accumulated, more, firstCall);
}

void ForceDirs(const std::string& path, PathStyle style, const CreateDirFunction& createDir) {
    std::size_t pos = 1;
    std::string accumulated;
    bool first = true;
    bool more = true;
    while (more) {
        NextPathPart(pos, path, accumulated, more, first, style);
        first = false;
        if (WorthCreating(accumulated, style))
            (void)createDir(accumulated); // a level that cannot be made is passed over
    }
}

std::string ExtractFilePath(const std::string& path, PathStyle style) {
    return path.substr(0, NameStart(path, style));
}

std::string ExtractFileName(const std::string& path, PathStyle style) {
    return path.substr(NameStart(path, style));
}

} // namespace tarvimo
