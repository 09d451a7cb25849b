/*
 * Runs the main window: it creates the window and its controls, then the form that holds the
 * behaviour, and passes user actions to that form. Messages reach HandleMessage through WndProc,
 * which finds the object in the window's user data; the pages send their controls' reports the
 * same way. Open must come first, since the handlers for commands, tabs and files do nothing until
 * form_ exists. hwnd_ is set by the window's first messages and cleared by its last, so a null
 * hwnd_ means that there is no window.
 */
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include "Controls.h"
#include "Wide.h"
#include "WindowParts.h"

namespace tarvimo::win32 {
namespace {

using parts::IsFileEdit;
// Without a sizing border or a maximize box the user cannot resize the window, so its size follows
// from the form description and the scale alone.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Each class is registered only if the module does not have it yet, so opening a second window in
// the same process is fine. The lookup writes into wc, which is why it is reset before being
// filled.
void RegisterClasses(WNDPROC mainProc, WNDPROC pageProc) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(inst, parts::MainClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = mainProc;
        wc.hInstance = inst;
        wc.hIcon = AppIcon();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush given as a system colour must be the colour's index plus 1.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = parts::MainClass;
        RegisterClassExW(&wc);
    }
    if (!GetClassInfoExW(inst, parts::PageClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = pageProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = parts::PageClass;
        RegisterClassExW(&wc);
    }
}

} // namespace

// Members are initialised in the order of their declaration, so dpi_ must be declared before
// fonts_, which is built from it. The screen's scale is a first assumption that Open corrects.
MainWindow::MainWindow(FormEnvironment env, ViewHooks hooks)
    : env_(std::move(env)), hooks_(std::move(hooks)), dpi_(ScreenDpi()),
      fonts_(std::make_unique<FontSet>(dpi_)) {}

MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) {
        // Destroying the window from here must not post WM_QUIT into a message loop that others
        // may still be running.
        hooks_.quitOnDestroy = false;
        DestroyWindow(hwnd_);
    }
    if (statusFont_ != nullptr) {
        DeleteObject(statusFont_);
    }
}

// Returns false if no window could be created. The order matters: scale and fonts are settled
// before the controls are created, and the controls exist before the form fills them.
bool MainWindow::Open(int showCommand) {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    RegisterClasses(&MainWindow::WndProc, &MainWindow::PageProc);

    const form::Window& f = form::Form1();
    const RECT r = CentredWindowRect(Scale(f.clientWidth, dpi_), Scale(f.clientHeight, dpi_), kMainStyle, 0);
    CreateWindowExW(0, parts::MainClass, WideFromUtf8(f.caption).c_str(), kMainStyle, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // WndProc sets hwnd_ during creation and clears it again if the window is destroyed on the
    // way, so it tells the outcome without the call's return value.
    if (hwnd_ == nullptr) {
        return false;
    }
    // The window was measured for dpi_; on a monitor of another scale the fonts and the size are
    // made again while there are no controls to move.
    if (const int placed = WindowDpi(hwnd_); placed != dpi_) { // opened on a monitor of its own scale
        dpi_ = placed;
        fonts_ = std::make_unique<FontSet>(dpi_);
        const SIZE size =
            WindowSizeFor(Scale(f.clientWidth, dpi_), Scale(f.clientHeight, dpi_), kMainStyle, 0, dpi_);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        FitClientArea(hwnd_, Scale(f.clientWidth, dpi_), Scale(f.clientHeight, dpi_));
    }
    CreateControls();
    CreateProgressBar();
    // The form fills the controls from the settings before anyone sees the window.
    form_ = std::make_unique<TForm1>(*this, env_);
    form_->Create();
    about_ = std::make_unique<AboutBox>(hwnd_, dpi_);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    SetFocus(tabs_);
    return true;
}
// GetDlgItem searches direct children only, so a control on a page is found by asking each page in
// turn. Null when the window is gone or no control has the id.
HWND MainWindow::Control(int id) const {
    if (hwnd_ == nullptr) {
        return nullptr;
    }
    if (HWND direct = GetDlgItem(hwnd_, id)) {
        return direct;
    }
    for (HWND page : pages_) {
        if (HWND ctl = GetDlgItem(page, id)) {
            return ctl;
        }
    }
    return nullptr;
}

// True means that the message has been dealt with, and the caller must not translate or dispatch
// it again. This is where Tab, Enter and Esc get their dialog meaning.
bool MainWindow::PreTranslate(MSG& msg) {
    return hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg) != FALSE;
}
// --- Messages --------------------------------------------------------------------------

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // lpCreateParams is the this pointer given to CreateWindowExW in Open. Storing it here lets
    // the rest of the creation messages reach the object.
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, and the pointer is cleared
    // again at WM_NCDESTROY.
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    // No exception may unwind through the system's frames: what escapes is shown, as the form
    // shows what escapes its own handlers, and the window goes on.
    try {
        return self->HandleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        self->ReportEscaped(e.what());
    } catch (...) {
        self->ReportEscaped("");
    }
    return 0;
}

// The page's user data holds the MainWindow too. Forwarding through WndProc rather than
// HandleMessage keeps the exception guard around the handlers.
LRESULT CALLBACK MainWindow::PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->hwnd_ == nullptr) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
        // The pages only hold controls: their owner handles what the controls report.
        return WndProc(self->hwnd_, msg, wp, lp);
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void MainWindow::ReportEscaped(const char* what) {
    std::string text = what;
    // Ends the text with a full stop if its last byte sorts above '.': "Disk full" gains one,
    // "Disk full!" does not, as '!' is below it. The cast makes bytes from 0x80 up, such as
    // Cyrillic letters in 1251, count as high and not as negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    ShowException(text);
}

LRESULT MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        return OnCommand(wp, lp);
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
        // The brush belongs to the system and must not be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
        OnActivate(wp);
        return 0;
    case WM_DPICHANGED:
        // The high word of wp is the new scale, and lp points to the window rectangle the system
        // suggests for it.
        OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_CLOSE:
        // The form can refuse to close; before it exists nothing stands in the way.
        if (form_ == nullptr || form_->CloseQuery()) {
            DestroyWindow(hwnd_);
        }
        return 0;
    // Logging off or shutting down asks the window as its close box does, and saves the
    // settings with the answer; the window goes only once the session really ends. During a
    // run the system is asked to wait, and the settings are saved once the run has ended.
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_ENDSESSION:
        if (wp != FALSE) {
            DestroyWindow(hwnd_);
        }
        return 0;
    case WM_DESTROY:
        if (hooks_.quitOnDestroy) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY: {
        // The handle is kept in a local because hwnd_ is cleared first, yet the default procedure
        // still needs it for this last message. Clearing hwnd_ also keeps the destructor from
        // destroying the window again.
        HWND hwnd = hwnd_;
        hwnd_ = nullptr;
        tabs_ = status_ = progress_ = nullptr;
        pages_[0] = pages_[1] = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    default:
        // The message number is known only at run time, so it cannot be a case label. The test for
        // 0 keeps WM_NULL from matching if no number was obtained.
        if (msg == TaskbarButtonCreatedMessage() && msg != 0) {
            // The message can come again, for instance when Explorer restarts; the object made the
            // first time is kept.
            if (taskbar_ == nullptr && hooks_.taskbar) {
                taskbar_ = hooks_.taskbar();
            }
            return 0;
        }
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

void MainWindow::OnActivate(WPARAM wp) {
    // A plain window does not remember its focus across deactivation; the dialog manager
    // convention is to bring it back to where it was.
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) {
            lastFocus_ = focus;
        }
        return;
    }
    // A minimized window shows no controls to focus; lastFocus_ is kept for when it is restored.
    if (IsIconic(hwnd_)) {
        return;
    }
    // The remembered control may since have been destroyed, disabled or hidden with its page; the
    // tabs take the focus then.
    const bool usable = lastFocus_ != nullptr && IsChild(hwnd_, lastFocus_) && IsWindowVisible(lastFocus_) &&
                        IsWindowEnabled(lastFocus_);
    SetFocus(usable ? lastFocus_ : tabs_);
}

LRESULT MainWindow::OnCommand(WPARAM wp, LPARAM) {
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (form_ == nullptr) {
        return 0;
    }
    // IDOK and IDCANCEL, what the dialog manager makes of Enter and Esc, do nothing here.
    if (IsFileEdit(id)) {
        // Setting an edit's text also raises EN_CHANGE; settingText_ keeps such changes from being
        // reported as the user's.
        if (code == EN_CHANGE && !settingText_) {
            form_->UserEdited(id == IdOf(EditId::Edit1) ? EditId::Edit1 : EditId::Edit2);
        }
        return 0;
    }
    if (code != BN_CLICKED) {
        return 0;
    }
    // The ids 501 to 505 are 500 plus the ButtonId, so 504 gives button 4. The range relies on
    // these ids staying consecutive.
    if (id >= IdButton1 && id <= IdSpeedButton2) {
        form_->Clicked(static_cast<ButtonId>(id - 500));
    } else if (id == RadioItemId(RadioId::RGAction, 0) || id == RadioItemId(RadioId::RGAction, 1)) {
        SyncRadioTabStop(RadioId::RGAction);
    } else if (id == RadioItemId(RadioId::RGMethod, 0) || id == RadioItemId(RadioId::RGMethod, 1)) {
        SyncRadioTabStop(RadioId::RGMethod);
    }
    return 0;
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    if (header.hwndFrom != tabs_ || form_ == nullptr) {
        return 0;
    }
    if (header.code == TCN_SELCHANGING) {
        // Two pages: a change always goes to the other one. TRUE keeps the current page.
        const int newTab = PageIndex() == 0 ? 1 : 0;
        // The answer is turned round: the form says whether the page may change, while the tab
        // control takes TRUE as a refusal.
        return form_->PageChanging(newTab) ? FALSE : TRUE;
    }
    if (header.code == TCN_SELCHANGE) {
        // By now the selection has moved, so PageIndex() is the new page.
        ShowPageWindow(PageIndex());
    }
    return 0;
}

// Treated just like a file dropped on Edit1. It has no effect before Open has created the form.
void MainWindow::OpenHandedFile(const std::string& path) {
    if (form_ != nullptr) {
        form_->FileDropped(EditId::Edit1, path);
    }
}

// Takes the first file of the drop and ignores the others. The length excludes the terminating
// null: for an 8-character path the buffer gets 9, the second call returns 8, and the string is
// cut back to 8.
void MainWindow::OnDropFiles(HWND edit, HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path;
    if (length > 0) {
        path.resize(length + 1);
        const UINT got = DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(got);
    }
    // The drop handle is released before the early return, so that it is freed on that path too;
    // the path has been copied by then.
    DragFinish(drop);
    if (path.empty() || form_ == nullptr) {
        return;
    }
    const EditId id = GetDlgCtrlID(edit) == IdOf(EditId::Edit1) ? EditId::Edit1 : EditId::Edit2;
    form_->FileDropped(id, Narrow(path));
}
} // namespace tarvimo::win32
