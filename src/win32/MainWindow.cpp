#include "MainWindow.h"

#include <algorithm>
#include <vector>

#include <commctrl.h>
#include <shellapi.h>

#include "Controls.h"
#include "MemoText.h"
#include "Wide.h"

namespace tarvimo::win32 {
namespace {

constexpr wchar_t kMainClass[] = L"TarvimoMainWindow";
constexpr wchar_t kPageClass[] = L"TarvimoPage";
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr wchar_t kTitle[] = L"Tarvimo";

HMENU AsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

void RegisterClasses(WNDPROC mainProc, WNDPROC pageProc) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(inst, kMainClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = mainProc;
        wc.hInstance = inst;
        wc.hIcon = AppIcon();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kMainClass;
        RegisterClassExW(&wc);
    }
    if (!GetClassInfoExW(inst, kPageClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = pageProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPageClass;
        RegisterClassExW(&wc);
    }
}

void SetTabStop(HWND ctl, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(ctl, GWL_STYLE);
    const LONG_PTR wanted = on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (wanted != style) {
        SetWindowLongPtrW(ctl, GWL_STYLE, wanted);
    }
}

[[nodiscard]] bool IsFileEdit(int id) { return id == IdOf(EditId::Edit1) || id == IdOf(EditId::Edit2); }

} // namespace

MainWindow::MainWindow(FormEnvironment env, ViewHooks hooks)
    : env_(std::move(env)), hooks_(std::move(hooks)), dpi_(ScreenDpi()), fonts_(std::make_unique<FontSet>(dpi_)) {}

MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) {
        hooks_.quitOnDestroy = false;
        DestroyWindow(hwnd_);
    }
}

bool MainWindow::Open(int showCommand) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterClasses(&MainWindow::WndProc, &MainWindow::PageProc);

    const RECT r = CentredWindowRect(Scale(ClientWidth, dpi_), Scale(ClientHeight, dpi_), kMainStyle, 0);
    CreateWindowExW(0, kMainClass, kTitle, kMainStyle, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                    nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) {
        return false;
    }
    CreateControls();
    // The form fills the controls from the settings before anyone sees the window.
    form_ = std::make_unique<TForm1>(*this, env_);
    form_->Create();
    about_ = std::make_unique<AboutBox>(hwnd_, dpi_, *fonts_);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    SetFocus(tabs_);
    return true;
}

void MainWindow::CreateControls() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    const int pageWidth = ClientWidth - 2 * PageLeft;
    const int pageHeight = NotebookHeight - PageTop - PageLeft;
    // The pages lie above the notebook in the z-order, so the notebook (clipping its siblings)
    // never paints over them; Tab still cycles notebook, page controls, notebook.
    for (int page = 0; page < 2; ++page) {
        pages_[page] = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, nullptr,
                                       WS_CHILD | WS_CLIPSIBLINGS | (page == 0 ? WS_VISIBLE : 0),
                                       Scale(PageLeft, dpi_), Scale(PageTop, dpi_), Scale(pageWidth, dpi_),
                                       Scale(pageHeight, dpi_), hwnd_, AsMenu(IdPage0 + page), inst, nullptr);
        SetWindowLongPtrW(pages_[page], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0,
                            Scale(ClientWidth, dpi_), Scale(NotebookHeight, dpi_), hwnd_, AsMenu(IdTN1), inst,
                            nullptr);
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
                              Scale(NotebookHeight, dpi_), Scale(ClientWidth, dpi_), Scale(StatusHeight, dpi_),
                              hwnd_, AsMenu(IdStatusBar1), inst, nullptr);
    SendMessageW(status_, SB_SIMPLE, TRUE, 0);
    CreatePage(0);
    CreatePage(1);
}

void MainWindow::CreatePage(int page) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    HWND parent = pages_[page];
    auto make = [&](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w,
                    int h, int id, HFONT font) {
        HWND ctl = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x, dpi_),
                                   Scale(y, dpi_), Scale(w, dpi_), Scale(h, dpi_), parent, AsMenu(id), inst, nullptr);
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
            HWND edit = make(WS_EX_CLIENTEDGE, L"EDIT", text, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, c.x, c.y, c.w,
                             c.h, c.id, fonts_->normal);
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
                     c.x + RadioItemLeft, c.y + RadioItemTop + i * RadioItemHeight, RadioItemWidth, RadioItemHeight,
                     c.id + 1 + i, fonts_->normal);
            }
            break;
        }
        case Kind::Button:
            make(0, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, c.x, c.y, c.w, c.h, c.id,
                 fonts_->normal);
            break;
        case Kind::CheckBox: {
            HWND box = make(0, L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, c.x, c.y, c.w, c.h, c.id,
                            fonts_->normal);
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

bool MainWindow::PreTranslate(MSG& msg) {
    return hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg) != FALSE;
}

// --- IView -----------------------------------------------------------------------------

std::string MainWindow::EditText(EditId id) const {
    HWND edit = Control(IdOf(id));
    const int length = GetWindowTextLengthW(edit);
    if (length <= 0) {
        return {};
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(edit, buffer.data(), length + 1);
    return Narrow(std::wstring_view(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0)));
}

void MainWindow::SetEditText(EditId id, const std::string& text) {
    const bool outer = settingText_;
    settingText_ = true;
    SetWindowTextW(Control(IdOf(id)), Wide(text).c_str());
    settingText_ = outer;
}

int MainWindow::ItemIndex(RadioId id) const {
    for (int i = 0; i < 2; ++i) {
        if (SendMessageW(Control(RadioItemId(id, i)), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return i;
        }
    }
    return -1;
}

void MainWindow::SetItemIndex(RadioId id, int index) {
    for (int i = 0; i < 2; ++i) {
        SendMessageW(Control(RadioItemId(id, i)), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SyncRadioTabStop(id);
}

void MainWindow::SyncRadioTabStop(RadioId id) {
    // Tab enters a radio group at its checked item, or at the first when none is checked.
    const int checked = ItemIndex(id);
    for (int i = 0; i < 2; ++i) {
        SetTabStop(Control(RadioItemId(id, i)), i == (checked < 0 ? 0 : checked));
    }
}

bool MainWindow::Checked(CheckId id) const {
    return SendMessageW(Control(IdOf(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetChecked(CheckId id, bool checked) {
    SendMessageW(Control(IdOf(id)), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::SetStatusText(const std::string& text) {
    SendMessageW(status_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    // A job runs inside one click with no message loop: show its progress now.
    UpdateWindow(status_);
}

int MainWindow::PageIndex() const {
    const auto index = static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
    return index < 0 ? 0 : index;
}

void MainWindow::ShowPage(int index) {
    SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
    ShowPageWindow(index);
}

void MainWindow::ShowPageWindow(int index) {
    HWND shown = Page(index);
    HWND hidden = Page(index == 0 ? 1 : 0);
    ShowWindow(shown, SW_SHOW);
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hidden, focus)) {
        SetFocus(tabs_);
    }
    ShowWindow(hidden, SW_HIDE);
}

void MainWindow::SelectPageAsUser(int index) {
    if (index == PageIndex() || !form_->PageChanging(index)) {
        return;
    }
    ShowPage(index);
}

std::optional<std::string> MainWindow::ShowFileDialog(DialogId id, const std::string& initialDir,
                                                      const std::string& fileName) {
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring name = Wide(fileName);
    name.copy(file.data(), std::min(name.size(), file.size() - 1));
    const std::wstring dir = Wide(initialDir);
    const bool open = id == DialogId::OD1;
    const std::wstring title = WideFromUtf8(open ? "Открыть файл" : "Сохранить в файл");

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER |
                (open ? OFN_FILEMUSTEXIST : OFN_CREATEPROMPT);
    if (!hooks_.fileDialog(ofn, id)) {
        return std::nullopt;
    }
    file.back() = L'\0';
    return Narrow(file.data());
}

int MainWindow::Box(const std::string& text, const wchar_t* caption, UINT type) {
    return hooks_.messageBox(hwnd_, Wide(text), caption, type);
}

void MainWindow::ShowInfo(const std::string& text) { Box(text, kTitle, MB_OK | MB_ICONINFORMATION); }

bool MainWindow::Confirm(const std::string& text) {
    return Box(text, L"Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void MainWindow::ShowError(const std::string& text) { Box(text, L"Error", MB_OK | MB_ICONERROR); }

void MainWindow::ShowMessage(const std::string& text) { Box(text, kTitle, MB_OK); }

void MainWindow::ShowException(const std::string& text) { Box(text, kTitle, MB_OK | MB_ICONSTOP); }

void MainWindow::Beep() {
    if (hooks_.beep) {
        hooks_.beep();
    }
}

void MainWindow::ShowAbout() {
    if (about_) {
        about_->ShowModal(hooks_.aboutShown);
    }
}

// --- Messages --------------------------------------------------------------------------

LRESULT CALLBACK MainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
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
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
        OnActivate(wp);
        return 0;
    case WM_CLOSE:
        if (form_ == nullptr || form_->CloseQuery()) {
            DestroyWindow(hwnd_);
        }
        return 0;
    case WM_DESTROY:
        if (hooks_.quitOnDestroy) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY: {
        HWND hwnd = hwnd_;
        hwnd_ = nullptr;
        tabs_ = status_ = nullptr;
        pages_[0] = pages_[1] = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    default:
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
    if (IsIconic(hwnd_)) {
        return;
    }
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
        if (code == EN_CHANGE && !settingText_) {
            form_->UserEdited(id == IdOf(EditId::Edit1) ? EditId::Edit1 : EditId::Edit2);
        }
        return 0;
    }
    if (code != BN_CLICKED) {
        return 0;
    }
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
        return form_->PageChanging(newTab) ? FALSE : TRUE;
    }
    if (header.code == TCN_SELCHANGE) {
        ShowPageWindow(PageIndex());
    }
    return 0;
}

void MainWindow::OnDropFiles(HWND edit, HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path;
    if (length > 0) {
        path.resize(length + 1);
        const UINT got = DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(got);
    }
    DragFinish(drop);
    if (path.empty() || form_ == nullptr) {
        return;
    }
    const EditId id = GetDlgCtrlID(edit) == IdOf(EditId::Edit1) ? EditId::Edit1 : EditId::Edit2;
    form_->FileDropped(id, Narrow(path));
}

// --- Subclassed controls ---------------------------------------------------------------

LRESULT CALLBACK MainWindow::FileEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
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
