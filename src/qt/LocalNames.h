#pragma once
// File names as Qt hands them over (a drop's URL, a file dialog's answer), as the program's 1251
// text. A POSIX name is bytes; Qt's QString paths are those bytes read as UTF-8, with U+FFFD
// where they are not, so a name that is not UTF-8 must come by another road or be found again.
#include <QString>
#include <QUrl>
#include <optional>
#include <string>

namespace tarvimo::qt {

// A dropped file's name from the URL's percent-decoded bytes, whatever they are.
[[nodiscard]] std::string NameOfUrl(const QUrl& url);

// A file dialog's path. A part holding U+FFFD is matched against its folder's entries: the one
// entry that reads as that part is taken; with none, the part is taken as it reads (a new file,
// or a name that holds U+FFFD itself). nullopt when two entries read alike: no guessing which.
[[nodiscard]] std::optional<std::string> NameOfDialogPath(const QString& path);

} // namespace tarvimo::qt
