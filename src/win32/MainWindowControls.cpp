// The main window's controls: the notebook, its two pages built from the layout table, the
// status line, and the few controls that behave otherwise than the system's own.
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include "Controls.h"
#include "MemoText.h"
#include "Wide.h"
#include "WindowParts.h"

namespace tarvimo::win32 {

using parts::AsMenu;
using parts::IsFileEdit;

void MainWindow::CreateControls() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    const int pageWidth = ClientWidth - 2 * PageLeft;
    const int pageHeight = NotebookHeight - PageTop - PageLeft;
    // The pages lie above the notebook in the z-order, so the notebook (clipping its siblings)
    // never paints over them; Tab still cycles notebook, page controls, notebook.
    for (int page = 0; page < 2; ++page) {
        pages_[page] = CreateWindowExW(WS_EX_CONTROLPARENT, parts::PageClass, nullptr,
                                       WS_CHILD | WS_CLIPSIBLINGS | (page == 0 ? WS_VISIBLE : 0),
                                       Scale(PageLeft, dpi_), Scale(PageTop, dpi_), Scale(pageWidth, dpi_),
                                       Scale(pageHeight, dpi_), hwnd_, AsMenu(IdPage0 + page), inst, nullptr);
        SetWindowLongPtrW(pages_[page], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                            0, 0, Scale(ClientWidth, dpi_), Scale(NotebookHeight, dpi_), hwnd_, AsMenu(IdTN1),
                            inst, nullptr);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->normal), FALSE);
    const char* tabTexts[] = {"Процесс", "Настройка"};
    for (int page = 0; page < 2; ++page) {
        std::wstring text = WideFromUtf8(tabTexts[page]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
    }
    // One simple panel in the system's status-bar font, placed by hand: no size grip, no
    // automatic height.
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                              Scale(NotebookHeight, dpi_), Scale(ClientWidth, dpi_),
                              Scale(StatusHeight, dpi_), hwnd_, AsMenu(IdStatusBar1), inst, nullptr);
    SendMessageW(status_, SB_SIMPLE, TRUE, 0);
    CreatePage(0);
    CreatePage(1);
}

void MainWindow::CreatePage(int page) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    HWND parent = pages_[page];
    auto make = [&](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y,
                    int w, int h, int id, HFONT font) {
        HWND ctl = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x, dpi_),
                                   Scale(y, dpi_), Scale(w, dpi_), Scale(h, dpi_), parent, AsMenu(id), inst,
                                   nullptr);
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return ctl;
    };
    for (const ControlSpec& c : PageLayout(page)) {
        const std::wstring text = WideFromUtf8(c.text);
        switch (c.kind) {
        case Kind::Label:
        case Kind::UnderlinedLabel:
            make(0, L"STATIC", text, SS_LEFTNOWORDWRAP | SS_NOPREFIX, c.x, c.y, c.w, c.h, c.id,
                 c.kind == Kind::Label ? fonts_->normal : fonts_->underlined);
            break;
        case Kind::Edit: {
            HWND edit = make(WS_EX_CLIENTEDGE, L"EDIT", text, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, c.x,
                             c.y, c.w, c.h, c.id, fonts_->normal);
            if (IsFileEdit(c.id)) {
                SetWindowSubclass(edit, &MainWindow::FileEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
                DragAcceptFiles(edit, TRUE);
            }
            break;
        }
        case Kind::ReadOnlyEdit:
            make(WS_EX_CLIENTEDGE, L"EDIT", text, ES_READONLY | ES_AUTOHSCROLL, c.x, c.y, c.w, c.h, c.id,
                 fonts_->normal);
            break;
        case Kind::SpeedButton: {
            HWND button = make(0, L"BUTTON", text, BS_PUSHBUTTON, c.x, c.y, c.w, c.h, c.id, fonts_->bold);
            SetWindowSubclass(button, &MainWindow::SpeedButtonProc, 1, 0);
            break;
        }
        case Kind::RadioGroup: {
            make(0, L"BUTTON", text, BS_GROUPBOX | WS_GROUP, c.x, c.y, c.w, c.h, c.id, fonts_->normal);
            for (int i = 0; i < 2; ++i) {
                make(0, L"BUTTON", WideFromUtf8(c.items[i]), BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                     c.x + RadioItemLeft, c.y + RadioItemTop + i * RadioItemHeight, RadioItemWidth,
                     RadioItemHeight, c.id + 1 + i, fonts_->normal);
            }
            break;
        }
        case Kind::Button:
            make(0, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, c.x, c.y, c.w, c.h, c.id,
                 fonts_->normal);
            break;
        case Kind::CheckBox: {
            HWND box = make(0, L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, c.x, c.y, c.w, c.h,
                            c.id, fonts_->normal);
            SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
            break;
        }
        case Kind::Memo: {
            HWND memo = make(WS_EX_CLIENTEDGE, L"EDIT", Wide(MemoText()),
                             WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_CENTER |
                                 ES_AUTOVSCROLL,
                             c.x, c.y, c.w, c.h, c.id, fonts_->normal);
            SetWindowSubclass(memo, &MainWindow::MemoProc, 1, 0);
            break;
        }
        }
    }
    if (page == 0) {
        SetItemIndex(RadioId::RGAction, 0);
        SetItemIndex(RadioId::RGMethod, 1);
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
