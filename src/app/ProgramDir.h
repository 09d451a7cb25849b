#pragma once
// Where the settings file, the history log, the working directories and the info files live.
#include <functional>
#include <string>

namespace tarvimo {

// The executable's directory when the program may write there; otherwise the per-user settings
// directory, created when missing. Always ends with the path separator.
[[nodiscard]] std::string ResolveProgramDir(const std::string& exeFilePath,
                                            const std::function<bool(const std::string&)>& writable,
                                            const std::string& userConfigDir);
// The same for the running program.
[[nodiscard]] std::string ResolveProgramDir();

// dir with a trailing path separator (unchanged when it has one or is empty).
[[nodiscard]] std::string WithTrailingDelim(std::string dir);

} // namespace tarvimo
