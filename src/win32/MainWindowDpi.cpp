// The main window at another scale: moved to a monitor with another dpi, it lays out every
// control again from the description at the new scale, with fonts made for it, instead of
// letting Windows stretch its old picture.
#include "MainWindow.h"

#include <utility>

#include <commctrl.h>

#include "Controls.h"

namespace tarvimo::win32 {
namespace {

// The tab strip's padding around a caption at 96 dpi (the control's own default there). The
// control scales neither it nor the tabs' height: both follow the scale from here.
constexpr int kTabPaddingX = 6;
constexpr int kTabPaddingY = 3;

void Place(HWND ctl, const form::Place& p, int dpi) {
    SetWindowPos(ctl, nullptr, Scale(p.left, dpi), Scale(p.top, dpi), Scale(p.width, dpi),
                 Scale(p.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFont(HWND ctl, HFONT font) {
    SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

} // namespace

void MainWindow::ScaleTabPadding() {
    SendMessageW(tabs_, TCM_SETPADDING, 0, MAKELPARAM(Scale(kTabPaddingX, dpi_), Scale(kTabPaddingY, dpi_)));
}

// The tabs' height at 96 dpi: what the strip chose itself when the window opened there, else
// the row above the page area that the description leaves them.
void MainWindow::KeepTabHeight() {
    if (dpi_ == 96) {
        RECT tab{};
        if (SendMessageW(tabs_, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)) != FALSE) {
            tabHeight96_ = tab.bottom - tab.top;
        }
        return;
    }
    const form::Window& f = form::Form1();
    tabHeight96_ = f.pageTop - f.pageLeft;
    ScaleTabHeight();
}

void MainWindow::ScaleTabHeight() {
    SendMessageW(tabs_, TCM_SETITEMSIZE, 0, MAKELPARAM(0, Scale(tabHeight96_, dpi_)));
}

// The status line keeps the system's status-bar font, at the monitor's scale; at the system's
// own scale, the font the line chose itself.
void MainWindow::ScaleStatusFont() {
    if (dpi_ == ScreenDpi()) {
        SendMessageW(status_, WM_SETFONT, 0, TRUE);
        if (statusFont_ != nullptr) {
            DeleteObject(statusFont_);
            statusFont_ = nullptr;
        }
        return;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) == FALSE) {
        return;
    }
    metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, dpi_, ScreenDpi());
    HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
    if (font == nullptr) {
        return;
    }
    SetFont(status_, font);
    if (statusFont_ != nullptr) {
        DeleteObject(statusFont_);
    }
    statusFont_ = font;
}

void MainWindow::PlaceControls() {
    const form::Window& f = form::Form1();
    const form::Place page{f.notebook.left + f.pageLeft, f.notebook.top + f.pageTop,
                           f.notebook.width - 2 * f.pageLeft, f.notebook.height - f.pageTop - f.pageLeft};
    Place(pages_[0], page, dpi_);
    Place(pages_[1], page, dpi_);
    ScaleTabPadding(); // first: the font's change sizes the tabs
    SetFont(tabs_, fonts_->normal);
    ScaleTabHeight();
    Place(tabs_, f.notebook, dpi_);
    Place(status_, f.statusBar, dpi_);
    for (const form::Control& c : form::Controls()) {
        HWND ctl = Control(IdOf(c));
        Place(ctl, c.place, dpi_);
        SetFont(ctl, FontOf(c));
        if (c.kind != form::Kind::RadioGroup) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            HWND item = Control(RadioItemId(form::RadioOf(c), i));
            Place(item, RadioItemPlace(c, i), dpi_);
            SetFont(item, FontOf(c));
        }
    }
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0 || hwnd_ == nullptr) {
        return;
    }
    const int old = dpi_;
    dpi_ = dpi;
    // The controls take the new fonts before the old ones go.
    std::unique_ptr<FontSet> oldFonts = std::exchange(fonts_, std::make_unique<FontSet>(dpi_));
    const form::Window& f = form::Form1();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    const SIZE size =
        WindowSizeFor(Scale(f.clientWidth, dpi_), Scale(f.clientHeight, dpi_), style, exStyle, dpi_);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientArea(hwnd_, Scale(f.clientWidth, dpi_), Scale(f.clientHeight, dpi_));
    PlaceControls();
    ScaleStatusFont();
    if (progress_ != nullptr) { // at the status line's right, as it was
        RECT bar{};
        GetWindowRect(progress_, &bar);
        MapWindowPoints(nullptr, status_, reinterpret_cast<POINT*>(&bar), 2);
        SetWindowPos(progress_, nullptr, MulDiv(bar.left, dpi_, old), MulDiv(bar.top, dpi_, old),
                     MulDiv(bar.right - bar.left, dpi_, old), MulDiv(bar.bottom - bar.top, dpi_, old),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The caption's and the taskbar's pictures for the new scale.
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(AppIconAt(Scale(16, dpi_))));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(AppIconAt(Scale(32, dpi_))));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

} // namespace tarvimo::win32
