#pragma once
// Output that never costs the user a file: the bytes go to a temporary file beside the target,
// which is renamed over the target only when the writer says the run succeeded. Until then the
// old file is untouched; a run that fails (or forgets to commit) leaves no temporary behind.
// Paths are 1251, converted as the other file services convert them.
#include <memory>
#include <optional>
#include <string>

#include "../support/Stream.h"

namespace tarvimo::platform {

// What a path names now, without following a symbolic link at its end.
enum class PathKind {
    Missing,
    Regular, // a plain file
    Link,    // a symbolic link or (Windows) any other reparse point, wherever it leads
    Directory,
    Other // a device, FIFO, socket
};
[[nodiscard]] PathKind KindOfPath(const std::string& path);

struct OutputRules {
    [[nodiscard]] static OutputRules Replacing(bool replace) {
        OutputRules r;
        r.replace = replace;
        return r;
    }

    // An existing regular file at the target may be replaced; otherwise Commit refuses to put the
    // new file where any entry has appeared meanwhile.
    bool replace = false;
    // POSIX permission bits for a new file, before the process's umask; the setuid, setgid and
    // sticky bits are always dropped. nullopt: 0666. A replaced file keeps its own permissions.
    // Windows has no such bits and ignores it.
    std::optional<unsigned> mode;
    [[nodiscard]] OutputRules WithMode(std::optional<unsigned> m) const {
        OutputRules r = *this;
        r.mode = m;
        return r;
    }
};

class PendingFile {
public:
    // Discards the temporary unless Commit succeeded.
    virtual ~PendingFile() = default;
    [[nodiscard]] virtual TStream& Stream() = 0;
    // Flushes the stream, makes the bytes durable and puts the file in place of the target.
    // Raises EInOutError naming the cause ("File exists" when the target appeared and may not
    // be replaced); the temporary is gone after a failure and the target as it was.
    virtual void Commit() = 0;
};

// Starts a new file for `path`, whose folder must exist. The target may be missing or a regular
// file (replaced only under rules.replace, at Commit); a symbolic link, directory or device at
// the target is refused here. Raises EFCreateError "Cannot create file %s" when the temporary
// cannot be made.
[[nodiscard]] std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                             const OutputRules& rules);

// The permission bits a new file made with `mode` gets (POSIX; 0 on Windows).
[[nodiscard]] unsigned EffectiveNewMode(std::optional<unsigned> mode);

// The path a symbolic link at `path` finally leads to, when it leads to something; the path
// itself otherwise.
[[nodiscard]] std::string FinalPath(const std::string& path);

} // namespace tarvimo::platform
