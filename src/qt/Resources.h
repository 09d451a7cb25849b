#pragma once
#include <QPixmap>

namespace tarvimo::qt {

// The program icon, 32 x 32, from the resources compiled into the window's library.
[[nodiscard]] QPixmap ProgramIcon();

} // namespace tarvimo::qt
