#pragma once
// The form speaks Windows-1251 bytes, Qt speaks UTF-16: the conversions at the window's edge,
// through UTF-16 so that every name, escapes and all, shows as itself and comes back whole.
#include <QString>
#include <string>
#include <string_view>

#include "../support/Cp1251.h"

namespace tarvimo::qt {

[[nodiscard]] inline QString FromCp1251(const std::string& bytes) {
    const std::u16string utf16 = Utf16From1251(bytes);
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

// Unit for unit: a lone surrogate (a name's byte that is not UTF-8) comes back as it went.
[[nodiscard]] inline std::string ToCp1251(const QString& text) {
    return Cp1251FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

// A text of the form description (UTF-8 in the source), as the window shows it: through its
// Windows-1251 bytes, like every other text of the window.
[[nodiscard]] inline QString FromDescription(std::string_view utf8) {
    return FromCp1251(Cp1251FromUtf8(utf8));
}

} // namespace tarvimo::qt
