#pragma once
#include <QIcon>
#include <QPixmap>

namespace tarvimo::qt {

// The program icon, 32 x 32 in 16 colours, from the resources compiled into the window's library.
[[nodiscard]] QPixmap ProgramIcon();

// The icon at every size it was drawn in (the 32 x 32 one and those drawn from the scalable
// picture at build time), for the window's caption, the task list and the About box on a
// screen of a larger scale.
[[nodiscard]] QIcon ProgramIcons();

// The picture for a place of `pixels` device pixels: the smallest drawn that size or larger,
// so that it is only ever shrunk; the 32 x 32 one where nothing larger was drawn.
[[nodiscard]] QPixmap ProgramPicture(int pixels);

} // namespace tarvimo::qt
