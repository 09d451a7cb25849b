#pragma once

namespace tarvimo::qt {

// The application's names and icon, set once after the QApplication is made and before any
// window is: the desktop and the window manager know the program by them.
void ConfigureApplication();

} // namespace tarvimo::qt
