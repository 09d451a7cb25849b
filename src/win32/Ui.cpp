#include "Ui.h"

#include <initializer_list>

#include "../app/FormDescription.h"
#include "Wide.h"
#include "resource.h"

namespace tarvimo::win32 {
namespace {

HFONT MakeFont(int dpi, int weight, bool underline) {
    return CreateFontW(-MulDiv(form::FontPoints, dpi, 72), 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, WideFromUtf8(form::FontName).c_str());
}

} // namespace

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
    for (HFONT font : {normal, underlined, bold}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

HICON AppIcon() {
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TARVIMO));
}

RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    return RECT{x, y, x + w, y + h};
}

} // namespace tarvimo::win32
