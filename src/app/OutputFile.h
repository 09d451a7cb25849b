#pragma once
// Where the window's files go: through a temporary beside the target that only a completed run
// puts in place, so that a run that fails (a full disk, a read error, the program killed) never
// costs the user the file it was to replace, nor leaves a half-written new one behind.
#include <memory>
#include <string>

#include "../platform/Platform.h"
#include "../platform/SafeOutput.h"

namespace tarvimo {

// The output of a run. replace: the user agreed to replace the file there. A symbolic link is
// followed to the file it leads to; a device (NUL, /dev/null) has no file to keep and is written
// as it is. Any failure to start it raises EFCreateError "Cannot create file %s".
[[nodiscard]] std::unique_ptr<platform::PendingFile> CreateOutputFile(const std::string& path, bool replace);

// A text file of the record step (the info file, a new history log), created anew: its lines
// replace an existing file only when Commit succeeds. Raises as CreatePendingFile does.
[[nodiscard]] std::unique_ptr<platform::TextFile> CreateTextFileSafely(const std::string& path);
// The same over a file already started.
[[nodiscard]] std::unique_ptr<platform::TextFile> TextFileOver(std::unique_ptr<platform::PendingFile> file);

} // namespace tarvimo
