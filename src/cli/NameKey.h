#pragma once
// The key under which a run keeps the names it has taken: names that differ only in the case of
// their letters are one name on Windows, exFAT, vfat and macOS volumes, so a run treats them as
// one name everywhere and its files never depend on the file system it writes to.
#include <string>
#include <string_view>

namespace tarvimo::cli {

// utf8: a name as UTF-8. Upper-cases the letters of Latin (ASCII, Latin-1, Latin Extended-A),
// Greek and Cyrillic, the scripts whose case file systems fold; other characters stay.
[[nodiscard]] std::string NameKey(std::string_view utf8);

} // namespace tarvimo::cli
