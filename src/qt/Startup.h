#pragma once
#include <optional>
#include <string>

namespace tarvimo::qt {

// The file the desktop handed the program ("Open With", a file manager's launch): the first
// argument left after Qt took its own options, as the program's 1251 text whatever its bytes;
// any further ones are ignored. Nothing without one.
[[nodiscard]] std::optional<std::string> HandedFile(int argc, char** argv);

// The application's names and icon, set once after the QApplication is made and before any
// window is: the desktop and the window manager know the program by them.
void ConfigureApplication();

} // namespace tarvimo::qt
