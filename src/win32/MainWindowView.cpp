// The main window as the form sees it: texts, choices, pages and modals.
#include "MainWindow.h"

#include <algorithm>
#include <vector>

#include <commctrl.h>

#include "Accessible.h"
#include "Controls.h"
#include "Wide.h"
#include "WindowParts.h"

namespace tarvimo::win32 {
namespace {

// Changes only the WS_TABSTOP bit, and writes the style back only when that bit really differs.
void SetTabStop(HWND ctl, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(ctl, GWL_STYLE);
    const LONG_PTR wanted = on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (wanted != style) {
        SetWindowLongPtrW(ctl, GWL_STYLE, wanted);
    }
}

} // namespace

// Reads the control's text live, with no cached copy. An empty field, or a length call that fails
// with 0, gives an empty string.
std::string MainWindow::EditText(EditId id) const {
    HWND edit = Control(IdOf(id));
    const int length = GetWindowTextLengthW(edit);
    if (length <= 0) {
        return {};
    }
    // One element more than the length, because GetWindowTextW counts the terminating zero in its
    // limit.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(edit, buffer.data(), length + 1);
    // The length asked for first may exceed what is copied, so the count actually returned sets
    // the size and no trailing zeros get in.
    return Narrow(std::wstring_view(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0)));
}

// A single-line edit sends EN_CHANGE from inside SetWindowTextW, so the flag has to be up during
// the call. The earlier value is put back rather than false, so a nested call does not clear the
// flag for the outer one.
void MainWindow::SetEditText(EditId id, const std::string& text) {
    const bool outer = settingText_;
    settingText_ = true;
    SetWindowTextW(Control(IdOf(id)), Wide(text).c_str());
    settingText_ = outer;
}

// Returns the first checked item, or -1 when neither is checked.
int MainWindow::ItemIndex(RadioId id) const {
    for (int i = 0; i < 2; ++i) {
        if (SendMessageW(Control(RadioItemId(id, i)), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return i;
        }
    }
    return -1;
}

// Sets both items explicitly, since BM_SETCHECK does not uncheck the neighbour. An index outside 0
// and 1, such as -1, clears both.
void MainWindow::SetItemIndex(RadioId id, int index) {
    for (int i = 0; i < 2; ++i) {
        SendMessageW(Control(RadioItemId(id, i)), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // After the loop, because it reads the new choice back through ItemIndex.
    SyncRadioTabStop(id);
}

void MainWindow::SyncRadioTabStop(RadioId id) {
    // Tab enters a radio group at its checked item, or at the first when none is checked.
    const int checked = ItemIndex(id);
    // With item 1 checked only item 1 keeps the tab stop; with -1 item 0 gets it.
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
    statusText_ = Wide(text);
    SendMessageW(status_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(statusText_.c_str()));
    // Only after statusText_ is assigned: the name source set in CreateControls reads that field,
    // and gives the description's name while it is empty.
    NotifyNameChange(status_);
    // A job runs inside one click with no message loop: show its progress now.
    UpdateWindow(status_);
}

// The tab control answers -1 when no tab is selected; that counts as page 0.
int MainWindow::PageIndex() const {
    const auto index = static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
    return index < 0 ? 0 : index;
}

// TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so the page windows are switched here
// and the form is not asked.
void MainWindow::ShowPage(int index) {
    SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
    ShowPageWindow(index);
}

void MainWindow::ShowPageWindow(int index) {
    HWND shown = Page(index);
    HWND hidden = Page(index == 0 ? 1 : 0);
    ShowWindow(shown, SW_SHOW);
    HWND focus = GetFocus();
    // Focus inside the outgoing page moves to the tabs before the page is hidden; otherwise
    // keystrokes would go on to an invisible control.
    if (focus != nullptr && IsChild(hidden, focus)) {
        SetFocus(tabs_);
    }
    ShowWindow(hidden, SW_HIDE);
}

void MainWindow::SelectPageAsUser(int index) {
    // The form is asked only for a real change of page, and its refusal leaves tab and page as
    // they are.
    if (index == PageIndex() || !form_->PageChanging(index)) {
        return;
    }
    ShowPage(index);
}

std::optional<std::string> MainWindow::ShowFileDialog(DialogId id, const std::string& initialDir,
                                                      const std::string& fileName) {
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring name = Wide(fileName);
    // At most 32767 characters are copied, so the zero fill still terminates the name; copy itself
    // adds no terminator.
    name.copy(file.data(), std::min(name.size(), file.size() - 1));
    const std::wstring dir = Wide(initialDir);
    const form::FileDialog& dialog = form::DialogOf(id);
    const std::wstring title = WideFromUtf8(dialog.title);

    // The structure only points into file, dir and title, so those locals must live until the hook
    // returns.
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER | (dialog.overwritePrompt ? OFN_OVERWRITEPROMPT : 0) |
                (dialog.createPrompt ? OFN_CREATEPROMPT : 0) |
                (dialog.fileMustExist ? OFN_FILEMUSTEXIST : 0) |
                (dialog.hideReadOnly ? OFN_HIDEREADONLY : 0) | (dialog.enableSizing ? OFN_ENABLESIZING : 0);
    if (!hooks_.fileDialog(ofn, id)) {
        return std::nullopt;
    }
    // Narrow reads up to the first zero, so the last element is forced to be one.
    file.back() = L'\0';
    return Narrow(file.data());
}

int MainWindow::Box(const std::string& text, form::BoxKind kind) {
    const form::Box& box = form::BoxOf(kind);
    UINT type = box.buttons == form::BoxButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    switch (box.icon) {
    case form::BoxIcon::Information:
        type |= MB_ICONINFORMATION;
        break;
    case form::BoxIcon::Question:
        type |= MB_ICONQUESTION;
        break;
    case form::BoxIcon::Error:
        type |= MB_ICONERROR;
        break;
    // MB_ICONSTOP and MB_ICONERROR are the same value in Win32, so both cases show the same icon.
    case form::BoxIcon::Stop:
        type |= MB_ICONSTOP;
        break;
    case form::BoxIcon::None:
        break;
    }
    return hooks_.messageBox(hwnd_, Wide(text), WideFromUtf8(box.caption), type);
}

void MainWindow::ShowInfo(const std::string& text) {
    Box(text, form::BoxKind::Info);
}

bool MainWindow::Confirm(const std::string& text) {
    // Anything but OK, including Cancel, Esc or a box that failed with 0, counts as a no.
    return Box(text, form::BoxKind::Confirm) == IDOK;
}

void MainWindow::ShowError(const std::string& text) {
    Box(text, form::BoxKind::Error);
}

void MainWindow::ShowMessage(const std::string& text) {
    Box(text, form::BoxKind::Message);
}

void MainWindow::ShowException(const std::string& text) {
    Box(text, form::BoxKind::Exception);
}

void MainWindow::Beep() {
    // This hook may be left empty, which makes the call silent; the dialog and message box hooks
    // are called without such a test.
    if (hooks_.beep) {
        hooks_.beep();
    }
}

void MainWindow::ShowAbout() {
    if (about_) {
        about_->ShowModal(hooks_.aboutShown);
    }
}
} // namespace tarvimo::win32
