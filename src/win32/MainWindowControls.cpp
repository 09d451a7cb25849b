// The main window's controls: the notebook, its two pages built by walking the form description, the
// status line, and the few controls that behave otherwise than the system's own.
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include "../support/Cp1251.h"
#include "Accessible.h"
#include "Controls.h"
#include "Wide.h"
#include "WindowParts.h"

namespace tarvimo::win32 {

using parts::AsMenu;
using parts::IsFileEdit;

namespace {

// Memo1's help text in Windows-1251, CR LF between the lines.
std::wstring HelpText() {
    const auto lines = form::Memo1Lines();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += Cp1251FromUtf8(lines[i]);
    }
    return Wide(text);
}

} // namespace

void MainWindow::CreateControls() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    const form::Window& f = form::Form1();
    const int pageWidth = f.notebook.width - 2 * f.pageLeft;
    const int pageHeight = f.notebook.height - f.pageTop - f.pageLeft;
    // The pages lie above the notebook in the z-order, so the notebook (clipping its siblings)
    // never paints over them; Tab still cycles notebook, page controls, notebook.
    for (int page = 0; page < 2; ++page) {
        pages_[page] = CreateWindowExW(WS_EX_CONTROLPARENT, parts::PageClass, nullptr,
                                       WS_CHILD | WS_CLIPSIBLINGS | (page == 0 ? WS_VISIBLE : 0),
                                       Scale(f.notebook.left + f.pageLeft, dpi_),
                                       Scale(f.notebook.top + f.pageTop, dpi_), Scale(pageWidth, dpi_),
                                       Scale(pageHeight, dpi_), hwnd_, AsMenu(IdPage0 + page), inst, nullptr);
        SetWindowLongPtrW(pages_[page], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                            Scale(f.notebook.left, dpi_), Scale(f.notebook.top, dpi_),
                            Scale(f.notebook.width, dpi_), Scale(f.notebook.height, dpi_), hwnd_,
                            AsMenu(IdTN1), inst, nullptr);
    if (dpi_ != 96) { // the padding first: the font's change sizes the tabs
        ScaleTabPadding();
    }
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->normal), FALSE);
    for (int page = 0; page < 2; ++page) {
        std::wstring text = WideFromUtf8(f.pageCaptions[static_cast<std::size_t>(page)]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
    }
    KeepTabHeight();
    // One simple panel in the system's status-bar font, placed by hand: no size grip, no
    // automatic height.
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                              Scale(f.statusBar.left, dpi_), Scale(f.statusBar.top, dpi_),
                              Scale(f.statusBar.width, dpi_), Scale(f.statusBar.height, dpi_), hwnd_,
                              AsMenu(IdStatusBar1), inst, nullptr);
    SendMessageW(status_, SB_SIMPLE, TRUE, 0);
    // A listener hears what the line shows, as a reader of the screen sees it.
    SetAccessibleNameSource(status_, [this] {
        return statusText_.empty() ? WideFromUtf8(form::Form1().statusAccessibleName) : statusText_;
    });
    CreatePage(0);
    CreatePage(1);
}

HFONT MainWindow::FontOf(const form::Control& c) const {
    if (c.bold) {
        return fonts_->bold;
    }
    return c.underlined ? fonts_->underlined : fonts_->normal;
}

void MainWindow::CreatePage(int page) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    HWND parent = pages_[page];
    auto make = [&](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style,
                    const form::Place& p, int id, HFONT font) {
        HWND ctl = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                   Scale(p.left, dpi_), Scale(p.top, dpi_), Scale(p.width, dpi_),
                                   Scale(p.height, dpi_), parent, AsMenu(id), inst, nullptr);
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return ctl;
    };
    for (const form::Control* control : CreationOrder(page)) {
        const form::Control& c = *control;
        const int id = IdOf(c);
        const std::wstring text = WideFromUtf8(c.text);
        const DWORD tabStop = c.tabStop ? WS_TABSTOP | WS_GROUP : 0;
        HWND ctl = nullptr;
        switch (c.kind) {
        case form::Kind::Label:
            make(0, L"STATIC", text, SS_LEFTNOWORDWRAP | SS_NOPREFIX, c.place, id, FontOf(c));
            continue; // named by its text
        case form::Kind::Edit: {
            const DWORD readOnly = c.readOnly ? ES_READONLY : 0;
            ctl = make(WS_EX_CLIENTEDGE, L"EDIT", text, tabStop | readOnly | ES_AUTOHSCROLL, c.place, id,
                       FontOf(c));
            if (IsFileEdit(id)) {
                SetWindowSubclass(ctl, &MainWindow::FileEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
                DragAcceptFiles(ctl, TRUE);
            }
            break;
        }
        case form::Kind::SpeedButton:
            ctl = make(0, L"BUTTON", text, BS_PUSHBUTTON, c.place, id, FontOf(c));
            SetWindowSubclass(ctl, &MainWindow::SpeedButtonProc, 1, 0);
            break;
        case form::Kind::RadioGroup:
            ctl = make(0, L"BUTTON", text, BS_GROUPBOX | WS_GROUP, c.place, id, FontOf(c));
            for (int i = 0; i < 2; ++i) {
                make(0, L"BUTTON", WideFromUtf8(c.items[static_cast<std::size_t>(i)]),
                     BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), RadioItemPlace(c, i), id + 1 + i,
                     FontOf(c));
            }
            SetItemIndex(form::RadioOf(c), c.designIndex);
            break;
        case form::Kind::Button:
            ctl = make(0, L"BUTTON", text, BS_PUSHBUTTON | tabStop, c.place, id, FontOf(c));
            break;
        case form::Kind::CheckBox:
            ctl = make(0, L"BUTTON", text, BS_AUTOCHECKBOX | tabStop, c.place, id, FontOf(c));
            SendMessageW(ctl, BM_SETCHECK, c.designChecked ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case form::Kind::Memo: {
            const DWORD readOnly = c.readOnly ? ES_READONLY : 0;
            ctl = make(WS_EX_CLIENTEDGE, L"EDIT", HelpText(),
                       tabStop | readOnly | WS_VSCROLL | ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL, c.place,
                       id, FontOf(c));
            SetWindowSubclass(ctl, &MainWindow::MemoProc, 1, 0);
            break;
        }
        }
        // The label before a control names it only as the screen shows it ("Исходный файл :"),
        // and the twin rows' labels read alike: every control says the description's name.
        SetAccessibleName(ctl, WideFromUtf8(form::AccessibleName(c)));
    }
}
LRESULT CALLBACK MainWindow::FileEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                          DWORD_PTR ref) {
    if (msg == WM_DROPFILES) {
        auto* self = reinterpret_cast<MainWindow*>(ref);
        try {
            self->OnDropFiles(hwnd, reinterpret_cast<HDROP>(wp));
        } catch (const std::exception& e) {
            self->ReportEscaped(e.what());
        } catch (...) {
            self->ReportEscaped("");
        }
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &MainWindow::FileEditProc, 1);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::SpeedButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    // A "..." button is worked by the mouse alone and never takes the focus: it tracks the
    // press itself instead of letting the button grab the focus on a click.
    switch (msg) {
    case WM_SETFOCUS: {
        HWND previous = reinterpret_cast<HWND>(wp);
        if (previous != nullptr && IsWindow(previous)) {
            SetFocus(previous);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd) {
            RECT rc{};
            GetClientRect(hwnd, &rc);
            const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            SendMessageW(hwnd, BM_SETSTATE, PtInRect(&rc, pt) ? TRUE : FALSE, 0);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != hwnd) {
            return 0;
        }
        RECT rc{};
        GetClientRect(hwnd, &rc);
        const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        ReleaseCapture();
        SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
        if (PtInRect(&rc, pt)) {
            SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                         reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &MainWindow::SpeedButtonProc, 1);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_GETDLGCODE) {
        // A multi-line edit asks for every key, which would trap Tab in the memo; it is read-only,
        // so it keeps the arrows for scrolling and leaves Tab, Enter and Esc to the dialog
        // manager. Nor is its text selected on entry, which would scroll it to the end.
        const LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
        return code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    }
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &MainWindow::MemoProc, 1);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}
} // namespace tarvimo::win32
