#pragma once
// The read-only displays beside the file fields, and the text of an error box.
#include <cstdint>
#include <string>

#include "../platform/Platform.h"

namespace tarvimo {

// A byte count in kilobytes with three decimals ("#,##0.000" with the locale's separators): the
// thousands grouped, then the decimal separator and the last three digits of the count. Empty for
// a negative count (no size).
[[nodiscard]] std::string SizeDisplay(std::int64_t bytes, const platform::NumberSeparators& separators);

// The system's short form of a path; empty for an empty path or one that names nothing.
[[nodiscard]] std::string DosNameDisplay(const std::string& path);

// The text shown for an error that escaped a handler: a "." is appended when the text is not
// empty and its last byte, taken unsigned, lies above '.'.
[[nodiscard]] std::string ErrorBoxText(std::string message);

} // namespace tarvimo
