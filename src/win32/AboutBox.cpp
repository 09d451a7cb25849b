/*
 * Shows a modal about box as a plain window whose parts, sizes and texts come from form::About().
 * The constructor creates the window hidden, together with its controls; ShowModal then disables
 * the owner and runs a message loop of its own until running_ is cleared. Messages reach the
 * object through a pointer kept in the window's user data, set at WM_NCCREATE. Closing only hides
 * the window, so one object can be shown again. A change of dpi replaces the fonts and lays the
 * same controls out anew.
 */
#include "AboutBox.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Wide.h"

namespace tarvimo::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TarvimoAboutBox";
// ShowModal posts this to its own window, so that the caller's callback runs from inside the
// message loop.
constexpr UINT kShownMessage = WM_APP + 1;
// WS_VISIBLE is left out, so the window stays hidden until ShowModal. The size calculations take
// these same styles, or the client area would come out wrong.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// A window class lasts for the process, so a second box finds it registered and returns early.
void RegisterClassOnce(WNDPROC proc) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) {
        return;
    }
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour in place of a brush only as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

SIZE TextSize(HWND hwnd, HFONT font, const std::wstring& text) {
    SIZE size{0, 0};
    HDC dc = GetDC(hwnd);
    // The text is measured in the font selected into the device context, and the old object goes
    // back before the context is released.
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

} // namespace

// Numbers a part by its place in the form's table, so the third entry gets 802. The argument must
// be the table's own element: a copy has another address and would give a meaningless number.
int IdOf(const form::AboutPart& part) {
    if (part.kind == form::AboutKind::Button) {
        return IdOKButton;
    }
    const auto parts = form::About().parts;
    return 800 + static_cast<int>(&part - parts.data());
}

AboutBox::AboutBox(HWND owner, int dpi) : owner_(owner), dpi_(dpi), fonts_(std::make_unique<FontSet>(dpi)) {
    RegisterClassOnce(&AboutBox::WndProc);
    const form::AboutBox& about = form::About();
    const RECT r =
        CentredWindowRect(Scale(about.clientWidth, dpi_), Scale(about.clientHeight, dpi_), kStyle, kExStyle);
    // WndProc stores the handle in hwnd_ while this call is still running, so the check below
    // reads the member and not the return value.
    CreateWindowExW(kExStyle, kClassName, WideFromUtf8(about.caption).c_str(), kStyle, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, owner_, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) {
        return;
    }
    CreateControls();
}

AboutBox::~AboutBox() {
    if (hwnd_ != nullptr) {
        // With the pointer cleared first, the messages sent during destruction go to the default
        // procedure and not to an object being torn down.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// A part's place in the box's client area, scaled; a part in the panel from the panel's corner.
RECT AboutBox::ClientRect(const form::AboutPart& part) const {
    int left = part.place.left;
    int top = part.place.top;
    const form::AboutPart* panel = form::FindAboutPart("Panel1");
    if (part.inPanel && panel != nullptr) {
        left += panel->place.left;
        top += panel->place.top;
    }
    // Right and bottom are scaled from their own design coordinates, not added as a scaled width
    // and height, so parts that share an edge still share it after rounding.
    return RECT{Scale(left, dpi_), Scale(top, dpi_), Scale(left + part.place.width, dpi_),
                Scale(top + part.place.height, dpi_)};
}

RECT AboutBox::PartRect(const form::AboutPart& part) const {
    RECT at = ClientRect(part);
    // A label with no width in the form takes the size of its text in the current font, so it is
    // measured again after each change of dpi.
    if (part.kind == form::AboutKind::Label && part.place.width == 0) {
        const SIZE size = TextSize(hwnd_, fonts_->normal, WideFromUtf8(part.text));
        at.right = at.left + size.cx;
        at.bottom = at.top + size.cy;
    }
    return at;
}

// The panel and the picture are painted; the labels and the button are windows.
void AboutBox::CreateControls() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    for (const form::AboutPart& part : form::About().parts) {
        DWORD style = WS_CHILD | WS_VISIBLE;
        const wchar_t* cls = L"STATIC";
        switch (part.kind) {
        case form::AboutKind::Panel:
        case form::AboutKind::Picture:
            continue;
        case form::AboutKind::Label:
            // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next
            // letter.
            style |= SS_NOPREFIX | (part.centredWrapped ? SS_CENTER : SS_LEFTNOWORDWRAP);
            break;
        case form::AboutKind::Button:
            cls = L"BUTTON";
            style |= WS_TABSTOP | BS_DEFPUSHBUTTON;
            break;
        }
        const RECT at = PartRect(part);
        // For a child window the menu argument carries the control's number, by which OnDpiChanged
        // finds it again.
        HWND ctl = CreateWindowExW(0, cls, WideFromUtf8(part.text).c_str(), style, at.left, at.top,
                                   at.right - at.left, at.bottom - at.top, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(part))), inst, nullptr);
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->normal), FALSE);
    }
}

void AboutBox::OnDpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) {
        return;
    }
    dpi_ = dpi;
    // The parts take the new font before the old one goes.
    std::unique_ptr<FontSet> oldFonts = std::exchange(fonts_, std::make_unique<FontSet>(dpi_));
    const form::AboutBox& about = form::About();
    // Only the corner comes from the suggested rectangle; the size is worked out from the form for
    // the new dpi.
    const SIZE size = WindowSizeFor(Scale(about.clientWidth, dpi_), Scale(about.clientHeight, dpi_), kStyle,
                                    kExStyle, dpi_);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientArea(hwnd_, Scale(about.clientWidth, dpi_), Scale(about.clientHeight, dpi_));
    for (const form::AboutPart& part : about.parts) {
        HWND ctl = GetDlgItem(hwnd_, IdOf(part));
        // The panel and the picture have no window to move; the redraw at the end paints them at
        // their new places.
        if (ctl == nullptr) {
            continue;
        }
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->normal), FALSE);
        const RECT at = PartRect(part);
        SetWindowPos(ctl, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Returns only when the box is closed or the loop ends. A call made while the box is already
// showing does nothing.
void AboutBox::ShowModal(const std::function<void(HWND)>& shown) {
    if (hwnd_ == nullptr || running_) {
        return;
    }
    if (!shownOnce_) {
        // Later showings keep the place where the user last left the box.
        const form::AboutBox& about = form::About();
        const RECT r = CentredWindowRect(Scale(about.clientWidth, dpi_), Scale(about.clientHeight, dpi_),
                                         kStyle, kExStyle);
        SetWindowPos(hwnd_, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        shownOnce_ = true;
    }
    running_ = true;
    shown_ = shown;
    EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
    SetFocus(GetDlgItem(hwnd_, IdOKButton));
    if (shown_) {
        // Posted and not called directly, so the callback runs once the loop is turning and the
        // box is on the screen.
        PostMessageW(hwnd_, kShownMessage, 0, 0);
    }
    MSG msg{};
    while (running_) {
        // No window filter: the thread's other windows must go on getting their messages while the
        // box is up.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Zero means WM_QUIT and -1 an error. Both leave running_ set, which is how the code after
        // the loop knows that it must still close the box.
        if (got <= 0) {
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop must see it too
            }
            break;
        }
        // Gives the box a dialog's keyboard handling, such as Tab, although it is not a dialog
        // window. A message it has used must not be dispatched again.
        if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (running_) {
        Close();
    }
    // Lets go of whatever the callback captured, so nothing of the caller's is kept between
    // showings.
    shown_ = nullptr;
}

// Clearing running_ ends the loop in ShowModal once the current message is done. The window is
// hidden, not destroyed, and so keeps its place for the next showing.
void AboutBox::Close() {
    running_ = false;
    // The owner comes back first, so that the activation returns to it and not elsewhere.
    EnableWindow(owner_, TRUE);
    if (hwnd_ != nullptr) {
        ShowWindow(hwnd_, SW_HIDE);
    }
    SetActiveWindow(owner_);
}

void AboutBox::Paint() {
    PAINTSTRUCT ps{};
    // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(hwnd_, &ps);
    for (const form::AboutPart& part : form::About().parts) {
        RECT at = ClientRect(part);
        if (part.kind == form::AboutKind::Panel) {
            DrawEdge(dc, &at, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        } else if (part.kind == form::AboutKind::Picture) {
            // At 96 dpi the 32 x 32 picture in 16 colours, stretched over its place; on a larger
            // scale the picture drawn for that scale, not the small one blown up.
            const int width = at.right - at.left;
            const int height = at.bottom - at.top;
            // The shorter side picks the icon size: a place of 48 by 40 asks for 40.
            HICON icon = dpi_ <= 96 ? AppIcon() : AppIconAt(std::min(width, height));
            if (icon != nullptr) {
                DrawIconEx(dc, at.left, at.top, icon, width, height, 0, nullptr, DI_NORMAL);
            }
        }
    }
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK AboutBox::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<AboutBox*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    // Windows sends some messages before WM_NCCREATE; there is no pointer yet, so they get the
    // default handling.
    auto* self = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    try {
        return self->Handle(msg, wp, lp);
    } catch (...) {
        // Nothing in the box can fail on its own; an exception must not cross the system's frames.
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT AboutBox::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DPICHANGED:
        // The high word of wParam holds the new dpi, and lParam points to the window rectangle
        // Windows suggests.
        OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
        // The brush fills the label's background to match the box. It belongs to the system, so
        // nobody deletes it.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            SetFocus(GetDlgItem(hwnd_, IdOKButton)); // the only part that takes the focus
        }
        return 0;
    case WM_COMMAND:
        // Esc arrives as IDCANCEL and is ignored: the box has no cancel button.
        if (LOWORD(wp) == IdOKButton && HIWORD(wp) == BN_CLICKED) {
            Close();
        }
        return 0;
    case WM_CLOSE:
        // The default handling would destroy the window, and the box could not be shown again.
        Close();
        return 0;
    case kShownMessage:
        // The callback may already be gone when the posted message arrives, since ShowModal clears
        // it on the way out.
        if (shown_) {
            shown_(hwnd_);
        }
        return 0;
    case WM_NCDESTROY: {
        // This is the last message the window gets. The handle is kept in a local because the
        // default procedure still needs it after hwnd_ is cleared.
        HWND hwnd = hwnd_;
        hwnd_ = nullptr;
        running_ = false;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    default:
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

} // namespace tarvimo::win32
