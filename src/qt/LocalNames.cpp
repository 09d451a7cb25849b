/*
 * Recovers the bytes of a file name that Qt delivers and converts them to 1251 text. A URL still
 * carries them percent-encoded, while a dialog path is rebuilt part by part, with folder entries
 * filling in what U+FFFD replaced.
 */
#include "LocalNames.h"

#include <QFile>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <vector>

#include "../support/Cp1251.h"
#include "Text.h"

namespace tarvimo::qt {
namespace {

// The names in the folder (bytes) that Qt reads as `part`.
[[nodiscard]] std::vector<std::string> EntriesReadAs(const std::string& folder, const QString& part) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop just
    // ends with what it has found.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (QFile::decodeName(QByteArray::fromStdString(name)) == part)
            found.push_back(name);
    }
    return found;
}

} // namespace

std::string NameOfUrl(const QUrl& url) {
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty()) // a share, as QUrl::toLocalFile gives it
        bytes.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return Cp1251FromUtf8(bytes.toStdString());
}

std::optional<std::string> NameOfDialogPath(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter))
        return ToCp1251(path);
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string bytes; // the path so far, on disk
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            bytes += '/';
        const QString& part = parts[i];
        // The lookup needs the real folder, so bytes already holds the parts resolved before this
        // one: for the third part of "/home/x", counting the empty one before the slash, it is
        // "/home/".
        const std::vector<std::string> found = part.contains(QChar::ReplacementCharacter)
                                                   ? EntriesReadAs(bytes, part)
                                                   : std::vector<std::string>{};
        if (found.size() > 1)
            return std::nullopt;
        bytes += found.empty() ? QFile::encodeName(part).toStdString() : found.front();
    }
    return Cp1251FromUtf8(bytes);
}

} // namespace tarvimo::qt
