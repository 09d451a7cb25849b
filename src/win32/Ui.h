#pragma once
// Shared pieces of the two windows: scaling from 96 dpi, the font set, the window icon.
#include <windows.h>

namespace tarvimo::win32 {

// The system dpi: the scale of a window that has not been placed on a monitor yet.
[[nodiscard]] int ScreenDpi();
// The dpi of the monitor the window is on (the program is aware of each monitor's own scale);
// the system dpi where Windows is older than 10.
[[nodiscard]] int WindowDpi(HWND hwnd);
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
// The application's icon for a place `pixels` wide: its smallest picture that size or larger,
// to be drawn shrunk if need be, never a smaller one stretched (shared: never destroyed).
[[nodiscard]] HICON AppIconAt(int pixels);

// Window rectangle (screen coordinates) for a client area of the given size, centred on the
// primary screen.
[[nodiscard]] RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);
// The size of the window (frame included) around a client area of that size at that dpi.
[[nodiscard]] SIZE WindowSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);
// Resizes the window so that its client area has exactly that size, whatever its frame measures
// (a system that does not scale frames per monitor keeps them as they were).
void FitClientArea(HWND hwnd, int clientWidth, int clientHeight);

} // namespace tarvimo::win32
