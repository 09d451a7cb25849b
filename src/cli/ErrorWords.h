#pragma once
// Failures told by their cause. The file layer keeps the runtime's own texts for the window
// ("I/O error 36", "Cannot create file X"); the command line tells the user what they mean.
#include <string>

namespace tarvimo::cli {

// reason: a failure's text (1251); path: the file it concerns, to find a cause the text lacks.
// Gives the cause in words: "no such file", "is a folder", "permission denied", "disk full".
[[nodiscard]] std::string InWords(const std::string& reason, const std::string& path);

} // namespace tarvimo::cli
