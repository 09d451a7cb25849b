// The main window during a run: its messages handled from inside it without the user's input,
// the run's progress on the status line and the taskbar button, a session end kept waiting.
#include <algorithm>

#include <windows.h>

#include <commctrl.h>

#include "Controls.h"
#include "MainWindow.h"
#include "RunPump.h"
#include "Wide.h"

namespace tarvimo::win32 {
namespace {

constexpr int kProgressRange = 1000;

// Layout at 96 dpi: the bar sits at the status line's right end, inside its border.
constexpr int kBarWidth = 160;
constexpr int kBarHeight = 13;
constexpr int kBarMargin = 3;

// Windows Vista and later: what the shutdown screen says keeps the program from ending. Looked
// up at run time, so that the window still starts where it is missing.
using ReasonCreate = BOOL(WINAPI*)(HWND, LPCWSTR);
using ReasonDestroy = BOOL(WINAPI*)(HWND);

template <typename Function> Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
    // Through the generic function type, as the system's own headers do.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

} // namespace

void MainWindow::CreateProgressBar() {
    RECT status{};
    GetClientRect(status_, &status);
    const int width = Scale(kBarWidth, dpi_);
    const int height = Scale(kBarHeight, dpi_);
    const int margin = Scale(kBarMargin, dpi_);
    progress_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | PBS_SMOOTH,
                                status.right - width - margin, (status.bottom - height) / 2, width, height,
                                status_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(progress_, PBM_SETRANGE32, 0, kProgressRange);
}

void MainWindow::KeepAlive() {
    PumpWithoutInput();
}

void MainWindow::ShowRunProgress(std::int64_t done, std::int64_t total) {
    const bool known = total > 0;
    const LONG_PTR style = GetWindowLongPtrW(progress_, GWL_STYLE);
    const bool marquee = (style & PBS_MARQUEE) != 0;
    if (marquee == known) {
        SetWindowLongPtrW(progress_, GWL_STYLE,
                          known ? (style & ~static_cast<LONG_PTR>(PBS_MARQUEE)) : (style | PBS_MARQUEE));
        SendMessageW(progress_, PBM_SETMARQUEE, known ? FALSE : TRUE, 0);
    }
    const std::int64_t shown = known ? std::clamp<std::int64_t>(done, 0, total) : 0;
    if (known) {
        SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(shown * kProgressRange / total), 0);
    }
    if (!IsWindowVisible(progress_)) {
        ShowWindow(progress_, SW_SHOWNA);
    }
    if (taskbar_ != nullptr) {
        taskbar_->ShowProgress(hwnd_, static_cast<std::uint64_t>(shown),
                               known ? static_cast<std::uint64_t>(total) : 0);
    }
}

void MainWindow::RunEnded(bool progressShown) {
    if (shutdownBlocked_) {
        shutdownBlocked_ = false;
        if (auto destroy = User32Function<ReasonDestroy>("ShutdownBlockReasonDestroy")) {
            destroy(hwnd_);
        }
    }
    if (!progressShown) {
        return;
    }
    ShowWindow(progress_, SW_HIDE);
    SendMessageW(progress_, PBM_SETPOS, 0, 0);
    if (taskbar_ != nullptr) {
        taskbar_->HideProgress(hwnd_);
    }
    if (GetForegroundWindow() != hwnd_) {
        FLASHWINFO flash{sizeof(flash), hwnd_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
}

LRESULT MainWindow::OnQueryEndSession() {
    if (form_ == nullptr) {
        return TRUE;
    }
    if (form_->Running() && !shutdownBlocked_) {
        if (auto create = User32Function<ReasonCreate>("ShutdownBlockReasonCreate")) {
            shutdownBlocked_ = create(hwnd_, WideFromUtf8("Идёт преобразование файла").c_str()) != FALSE;
        }
    }
    return form_->SessionEnding() ? TRUE : FALSE;
}

} // namespace tarvimo::win32
