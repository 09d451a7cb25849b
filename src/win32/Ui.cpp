/*
 * Measures and builds what the windows need at a given dpi: fonts, frame sizes, icons and the
 * centred start position. The per-monitor functions of user32 are looked up once and kept in
 * statics; where one is absent or fails, the system dpi or the plain frame calculation takes its
 * place. WindowSizeFor predicts a frame from its styles, while FitClientArea corrects a window
 * that exists by what it really measures.
 */
#include "Ui.h"

#include <initializer_list>
#include <iterator>

#include "../app/FormDescription.h"
#include "Wide.h"
#include "resource.h"

namespace tarvimo::win32 {
namespace {

HFONT MakeFont(int dpi, int weight, bool underline) {
    // The negative height asks for the height of the characters without the internal leading,
    // which is what a point size means: 9 points at 96 dpi give -12.
    return CreateFontW(-MulDiv(form::FontPoints, dpi, 72), 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, WideFromUtf8(form::FontName).c_str());
}

// Functions of Windows 10 (1607) and later, looked up so that the program still starts on older
// systems, where every window has the system dpi.
template <typename Fn> Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                             : nullptr;
}

} // namespace

int WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    // A null or invalid window yields 0 here and so ends at the system dpi below.
    const UINT dpi = getDpi != nullptr && hwnd != nullptr ? getDpi(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : ScreenDpi();
}

SIZE WindowSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (adjust == nullptr || adjust(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)) == FALSE) {
        // Start again from the client area, so that nothing a failed call left in the rectangle is
        // added to the frame twice.
        r = RECT{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    }
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void FitClientArea(HWND hwnd, int clientWidth, int clientHeight) {
    RECT client{};
    RECT frame{};
    if (GetClientRect(hwnd, &client) == FALSE || GetWindowRect(hwnd, &frame) == FALSE) {
        return;
    }
    // Only the difference is added to the frame: with a client 390 wide where 400 is wanted, a 406
    // wide window becomes 416, whatever its borders are.
    const int dx = clientWidth - (client.right - client.left);
    const int dy = clientHeight - (client.bottom - client.top);
    if (dx == 0 && dy == 0) {
        return;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr) {
        ReleaseDC(nullptr, dc);
    }
    return dpi > 0 ? dpi : 96;
}

FontSet::FontSet(int dpi)
    : normal(MakeFont(dpi, FW_NORMAL, false)), underlined(MakeFont(dpi, FW_NORMAL, true)),
      bold(MakeFont(dpi, FW_BOLD, false)) {}

FontSet::~FontSet() {
    // A font that could not be created is null and is skipped.
    for (HFONT font : {normal, underlined, bold}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

HICON AppIcon() {
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TARVIMO));
}

HICON AppIconAt(int pixels) {
    // The pictures the icon holds (src/win32/CMakeLists.txt draws them). Asked for a size it
    // lacks, Windows may take a smaller one and blow it up: the next larger is asked for instead.
    constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
    // Starts at the largest picture, which stays the answer when no size is big enough: 33 pixels
    // give 40, 300 give 256.
    int size = kSizes[std::size(kSizes) - 1];
    for (const int candidate : kSizes) {
        if (candidate >= pixels) {
            size = candidate;
            break;
        }
    }
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TARVIMO), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    RECT r{0, 0, clientWidth, clientHeight};
    // This call knows no dpi, so the frame is measured at the system's scale.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // On a screen 1920 wide, a window of 400 starts at 760. A window larger than the screen gets a
    // negative corner and hangs over equally on both sides.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    return RECT{x, y, x + w, y + h};
}

} // namespace tarvimo::win32
