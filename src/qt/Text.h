#pragma once
// The form speaks Windows-1251 bytes, Qt speaks UTF-16: the conversions at the window's edge.
#include <QString>
#include <string>
#include <string_view>

#include "../support/Cp1251.h"

namespace tarvimo::qt {

[[nodiscard]] inline QString FromCp1251(const std::string& bytes) {
    return QString::fromStdString(Utf8From1251(bytes));
}

[[nodiscard]] inline std::string ToCp1251(const QString& text) {
    return Cp1251FromUtf8(text.toStdString());
}

// A text of the form description (UTF-8 in the source), as the window shows it: through its
// Windows-1251 bytes, like every other text of the window.
[[nodiscard]] inline QString FromDescription(std::string_view utf8) {
    return FromCp1251(Cp1251FromUtf8(utf8));
}

} // namespace tarvimo::qt
