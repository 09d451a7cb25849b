#pragma once
// Memo1's help text on the settings page.
#include <cstddef>
#include <string>

namespace tarvimo::win32 {

inline constexpr std::size_t MemoLineCount = 48;

// The 48 lines in Windows-1251, CR LF between them.
[[nodiscard]] std::string MemoText();

} // namespace tarvimo::win32
