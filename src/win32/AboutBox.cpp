#include "AboutBox.h"

#include <string>

#include "Wide.h"

namespace tarvimo::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TarvimoAboutBox";
constexpr UINT kShownMessage = WM_APP + 1;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// Places at 96 dpi: the box's client area, the panel in it, and the parts in the panel.
constexpr int kClientWidth = 298;
constexpr int kClientHeight = 231;
constexpr RECT kPanel{8, 8, 8 + 281, 8 + 193};
constexpr RECT kIcon{8, 8, 8 + 65, 8 + 57};

struct AboutLabel {
    int id;
    int x, y;
    int w, h; // 0: sized to the text
    const char* text;
};

constexpr AboutLabel kLabels[] = {
    {IdProductName, 88, 16, 0, 0, "Tarvimo"},
    {IdVersion, 88, 40, 0, 0, "Версия 1.01 от 02.02.1999"},
    {IdCreditLabel, 8, 72, 0, 0, "Разработка: команда Tarvimo"},
    {IdAboutLabel1, 8, 96, 0, 0, "Связь: tarvimo@example.org"},
    {IdComments, 8, 128, 265, 49, "Программа кодирует-декодирует файлы. поддерживаются методы : UU,  MIME"},
};

void RegisterClassOnce(WNDPROC proc) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) {
        return;
    }
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

SIZE TextSize(HWND hwnd, HFONT font, const std::wstring& text) {
    SIZE size{0, 0};
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

} // namespace

AboutBox::AboutBox(HWND owner, int dpi, const FontSet& fonts) : owner_(owner), dpi_(dpi), fonts_(fonts) {
    RegisterClassOnce(&AboutBox::WndProc);
    const RECT r = CentredWindowRect(Scale(kClientWidth, dpi_), Scale(kClientHeight, dpi_), kStyle, kExStyle);
    CreateWindowExW(kExStyle, kClassName, L"About", kStyle, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    owner_, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) {
        return;
    }
    icon_ = AppIcon();
    CreateControls();
}

AboutBox::~AboutBox() {
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void AboutBox::CreateControls() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    for (const AboutLabel& label : kLabels) {
        const std::wstring text = WideFromUtf8(label.text);
        const bool fixed = label.w > 0;
        int w = Scale(label.w, dpi_);
        int h = Scale(label.h, dpi_);
        if (!fixed) {
            const SIZE size = TextSize(hwnd_, fonts_.normal, text);
            w = size.cx;
            h = size.cy;
        }
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (fixed ? SS_CENTER : SS_LEFTNOWORDWRAP);
        HWND ctl = CreateWindowExW(0, L"STATIC", text.c_str(), style, Scale(kPanel.left + label.x, dpi_),
                                   Scale(kPanel.top + label.y, dpi_), w, h, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(label.id)), inst, nullptr);
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.normal), FALSE);
    }
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              Scale(119, dpi_), Scale(204, dpi_), Scale(75, dpi_), Scale(25, dpi_), hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOKButton)), inst, nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.normal), FALSE);
}

void AboutBox::ShowModal(const std::function<void(HWND)>& shown) {
    if (hwnd_ == nullptr || running_) {
        return;
    }
    if (!shownOnce_) {
        // Later showings keep the place where the user last left the box.
        const RECT r =
            CentredWindowRect(Scale(kClientWidth, dpi_), Scale(kClientHeight, dpi_), kStyle, kExStyle);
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
        PostMessageW(hwnd_, kShownMessage, 0, 0);
    }
    MSG msg{};
    while (running_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop must see it too
            }
            break;
        }
        if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (running_) {
        Close();
    }
    shown_ = nullptr;
}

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
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT panel{Scale(kPanel.left, dpi_), Scale(kPanel.top, dpi_), Scale(kPanel.right, dpi_),
               Scale(kPanel.bottom, dpi_)};
    DrawEdge(dc, &panel, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
    if (icon_ != nullptr) {
        DrawIconEx(dc, Scale(kPanel.left + kIcon.left, dpi_), Scale(kPanel.top + kIcon.top, dpi_), icon_,
                   Scale(kIcon.right - kIcon.left, dpi_), Scale(kIcon.bottom - kIcon.top, dpi_), 0, nullptr,
                   DI_NORMAL);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK AboutBox::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<AboutBox*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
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
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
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
        Close();
        return 0;
    case kShownMessage:
        if (shown_) {
            shown_(hwnd_);
        }
        return 0;
    case WM_NCDESTROY: {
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
