/*
 * Builds the window under test with a fixed environment and with hooks in place of its modals,
 * then works it by messages. Open fills both structures, lets adjust change them, moves them into
 * the window and drains the queue. The hooks capture the fixture: each records the call first,
 * then takes the front of its answer queue, so a test must queue its answers before the action
 * that raises the modal. The input helpers find their control through Ctl, and TearDown destroys
 * the window while the members used by the hooks still exist.
 */
#include "Harness.h"

#include <cstdio>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include "../../support/Cp1251.h"
#include "../Wide.h"

namespace tarvimo::win32::test {

void WindowTest::Open() {
    FormEnvironment env;
    env.programDir = dir.Path();
    // The date, time and separators are fixed so that results don't depend on the machine's
    // locale: 1500 bytes show as "1.500" everywhere.
    env.now = [] { return platform::LocaleFormats{"15.12.2026", "10:20:30"}; };
    env.separators = [] { return platform::NumberSeparators{",", "."}; };

    ViewHooks hooks;
    // Pump reports a WM_QUIT as a failure, so destroying the window in TearDown must not post one.
    hooks.quitOnDestroy = false;
    hooks.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({Narrow(text), caption, type});
        if (boxAnswers.empty()) {
            return IDOK;
        }
        const int answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    };
    hooks.fileDialog = [this](OPENFILENAMEW& ofn, DialogId id) {
        dialogs.push_back({id, ofn.lpstrTitle != nullptr ? ofn.lpstrTitle : L"", ofn.Flags,
                           ofn.lpstrFilter != nullptr,
                           ofn.lpstrInitialDir != nullptr ? ofn.lpstrInitialDir : L"", ofn.lpstrFile});
        // Two cases cancel the dialog: no scripted answer at all, or an empty optional at the
        // front, which is used up here.
        if (dialogAnswers.empty() || !dialogAnswers.front()) {
            if (!dialogAnswers.empty()) {
                dialogAnswers.pop_front();
            }
            return false;
        }
        const std::wstring chosen = Wide(*dialogAnswers.front());
        dialogAnswers.pop_front();
        chosen.copy(ofn.lpstrFile, ofn.nMaxFile - 1);
        ofn.lpstrFile[chosen.size()] = L'\0';
        return true;
    };
    hooks.beep = [this] { ++beeps; };
    hooks.aboutShown = [this](HWND about) {
        if (aboutShown) {
            aboutShown(about);
        } else {
            ADD_FAILURE() << "About box shown unexpectedly";
            // Closes the box so that an unplanned one can't block the run; posting lets this hook
            // return first.
            PostMessageW(about, WM_CLOSE, 0, 0);
        }
    };
    // Runs after the defaults are set and before they are moved away, so a test can override any
    // of them.
    if (adjust) {
        adjust(env, hooks);
    }
    window = std::make_unique<MainWindow>(std::move(env), std::move(hooks));
    ASSERT_TRUE(window->Open(SW_SHOWNORMAL));
    Pump();
}

void WindowTest::TearDown() {
    window.reset();
    // Drains what the destroyed window left in the queue, or the next test on this thread would
    // receive it.
    Pump();
}

HWND WindowTest::Ctl(int id) const {
    HWND ctl = window->Control(id);
    // A missing control is recorded as a failure but the null handle still goes back to the
    // caller.
    EXPECT_NE(ctl, nullptr) << "no control " << id;
    return ctl;
}

std::string WindowTest::Text(int id) const {
    wchar_t buffer[4096] = {};
    GetWindowTextW(Ctl(id), buffer, 4096);
    return Narrow(buffer);
}

std::string WindowTest::StatusText() const {
    // The simple panel's text answers to SB_SIMPLEID on Windows; wine answers only for part 0,
    // which in simple mode is the simple panel.
    wchar_t buffer[1024] = {};
    // The low word is the text's length, so an empty status line also takes the second query and
    // stays empty.
    if (LOWORD(SendMessageW(Ctl(IdStatusBar1), SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer))) ==
        0) {
        SendMessageW(Ctl(IdStatusBar1), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer));
    }
    return Narrow(buffer);
}

void WindowTest::Type(EditId id, const std::string& text) {
    SendMessageW(Ctl(IdOf(id)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void WindowTest::TypeKeys(EditId id, const std::string& text) {
    HWND edit = Ctl(IdOf(id));
    SetFocus(edit);
    for (wchar_t ch : Wide(text)) {
        SendMessageW(edit, WM_CHAR, ch, 1);
    }
}

void WindowTest::Click(int id) {
    HWND ctl = Ctl(id);
    // Wine spins for ever on BM_CLICK to a hidden radio button: a test must show the page first.
    ASSERT_TRUE(IsWindowVisible(ctl)) << "control " << id << " is hidden";
    SendMessageW(ctl, BM_CLICK, 0, 0);
}

void WindowTest::ClickTab(int index) {
    HWND tabs = Ctl(IdTN1);
    RECT r{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    Pump();
}

bool WindowTest::Key(WPARAM vk, HWND target) {
    MSG msg{};
    msg.hwnd = target != nullptr ? target : GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.lParam = 1;
    const bool taken = window->PreTranslate(msg);
    // As in a message loop, a key the dialog manager took must not be dispatched again; WM_CHAR
    // from TranslateMessage is posted and arrives in Pump.
    if (!taken) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Pump();
    return taken;
}

void WindowTest::Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ADD_FAILURE() << "WM_QUIT in a test's queue";
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool WindowTest::Checked(int id) const {
    return SendMessageW(Ctl(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A drop as the shell delivers it: a DROPFILES block with a double-null-terminated list.
HDROP MakeDrop(const std::wstring& first, const std::wstring& second) {
    // Each name has its terminator and the list one more: "abc" and "de" need 3 + 1 + 2 + 1 + 1 =
    // 8 characters.
    const std::size_t chars = first.size() + 1 + second.size() + 1 + 1;
    // GHND zeroes the block, and the terminators rely on that: the copies below write none.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    first.copy(names, first.size());
    second.copy(names + first.size() + 1, second.size());
    GlobalUnlock(memory);
    // The block is handed over unlocked and still allocated; by convention the window that gets
    // WM_DROPFILES releases it with DragFinish.
    return static_cast<HDROP>(memory);
}

} // namespace tarvimo::win32::test
