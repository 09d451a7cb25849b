#pragma once
// The file the shell hands the program: a drop on its icon, "Send To" and "Open with" all start
// it with the file's path as its first argument.
#include <optional>
#include <string>

namespace tarvimo::win32 {

// The first argument of a wide command line, split as the shell quotes it and made a full path,
// as the program's 1251 text: every name the system holds arrives whole. Further arguments are
// ignored; nothing without one.
[[nodiscard]] std::optional<std::string> HandedFile(const wchar_t* commandLine);

} // namespace tarvimo::win32
