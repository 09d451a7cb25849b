#pragma once
// Shared pieces of the two windows: scaling from 96 dpi, the font set, the window icon.
#include <windows.h>

namespace tarvimo::win32 {

// The dpi the whole layout is scaled to: the system dpi, the program being system-aware.
[[nodiscard]] int ScreenDpi();
[[nodiscard]] inline int Scale(int value96, int dpi) {
    return MulDiv(value96, dpi, 96);
}
[[nodiscard]] inline int Unscale(int value, int dpi) {
    return MulDiv(value, 96, dpi);
}

// The description's window font in its three cuts.
class FontSet {
public:
    explicit FontSet(int dpi);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    HFONT normal = nullptr;
    HFONT underlined = nullptr;
    HFONT bold = nullptr;
};

// The application's icon, 32 x 32 (shared: never destroyed).
[[nodiscard]] HICON AppIcon();

// Window rectangle (screen coordinates) for a client area of the given size, centred on the
// primary screen.
[[nodiscard]] RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

} // namespace tarvimo::win32
