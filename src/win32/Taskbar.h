#pragma once
// The progress on the window's taskbar button (Windows 7 and later), behind a small interface
// so that a test can see the calls. Where the shell offers no such button, there is none, and
// the run goes on as before.
#include <cstdint>
#include <memory>

#include <windows.h>

namespace tarvimo::win32 {

class TaskbarButton {
public:
    virtual ~TaskbarButton() = default;
    // done of total; total 0: moving to and fro, the end is not known.
    virtual void ShowProgress(HWND window, std::uint64_t done, std::uint64_t total) = 0;
    virtual void HideProgress(HWND window) = 0;
};

// The shell's taskbar list; nullptr when the system has none.
[[nodiscard]] std::unique_ptr<TaskbarButton> SystemTaskbarButton();

// The registered message the shell sends once the window's button exists; only then may its
// progress be set.
[[nodiscard]] UINT TaskbarButtonCreatedMessage();

} // namespace tarvimo::win32
