#pragma once
// Every modal the window shows goes through these hooks, so that a test can answer message
// boxes and file dialogs instead of a user; by default they call the system.
#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include <commdlg.h>

#include "../app/View.h"
#include "Taskbar.h"

namespace tarvimo::win32 {

struct ViewHooks {
    // Shows a message box; returns the button pressed (IDOK, IDCANCEL).
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>
        messageBox = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
        };
    // Shows the prepared open (OD1) or save (SD1) dialog; true when the user confirmed a file,
    // whose full path is then in ofn.lpstrFile.
    std::function<bool(OPENFILENAMEW& ofn, DialogId id)> fileDialog = [](OPENFILENAMEW& ofn, DialogId id) {
        return (id == DialogId::OD1 ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn)) != FALSE;
    };
    // The system's default beep.
    std::function<void()> beep = [] { MessageBeep(MB_OK); };
    // Runs inside the About box's modal loop once the box shows; a test closes it from here.
    std::function<void(HWND about)> aboutShown;
    // The taskbar button's progress, asked for once the shell says the button exists;
    // nullptr: the system has none.
    std::function<std::unique_ptr<TaskbarButton>()> taskbar = SystemTaskbarButton;
    // The program ends its message loop when the main window goes; a test keeps its thread's
    // queue free of WM_QUIT.
    bool quitOnDestroy = true;
};

} // namespace tarvimo::win32
