#pragma once
// The 48 lines of help shown read-only on the settings page.
#include <array>
#include <cstddef>
#include <string_view>

namespace tarvimo::qt {

inline constexpr std::size_t Memo1LineCount = 48;

// Windows-1251 bytes, one entry per line, without line ends.
[[nodiscard]] const std::array<std::string_view, Memo1LineCount>& Memo1Lines();

} // namespace tarvimo::qt
