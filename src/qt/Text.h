#pragma once
// The form speaks Windows-1251 bytes, Qt speaks UTF-16: the conversions at the window's edge.
#include <QString>
#include <string>

#include "../support/Cp1251.h"

namespace tarvimo::qt {

[[nodiscard]] inline QString FromCp1251(const std::string& bytes) {
    return QString::fromStdString(Utf8From1251(bytes));
}

[[nodiscard]] inline std::string ToCp1251(const QString& text) {
    return Cp1251FromUtf8(text.toStdString());
}

} // namespace tarvimo::qt
