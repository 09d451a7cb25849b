#pragma once
// Drives the real main window in-process: modals are answered from scripts, controls are
// found by id and worked with messages, files live in a fresh temporary program directory.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Controls.h"
#include "../MainWindow.h"
#include "kit/Files.h"
#include "kit/TempDir.h"

namespace tarvimo::win32::test {

using kit::Cp;
using kit::Exists;
using kit::ReadFile;
using kit::TempDir;
using kit::WriteFile;

struct BoxCall {
    std::string text; // Windows-1251
    std::wstring caption;
    UINT type;
};

struct DialogCall {
    DialogId id;
    std::wstring title;
    DWORD flags;
    bool hasFilter;
    std::wstring initialDir;
    std::wstring fileName;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override;

    // Opens a new window over the same program directory (the old one must be gone).
    void Open();
    [[nodiscard]] HWND Main() const { return window->Handle(); }
    [[nodiscard]] HWND Ctl(int id) const;
    [[nodiscard]] std::string Text(int id) const; // Windows-1251
    [[nodiscard]] std::string StatusText() const;
    // Replaces a field's text as a paste would: the edit reports the change itself.
    void Type(EditId id, const std::string& text);
    // Types one character after another into the focused field, as keystrokes do.
    void TypeKeys(EditId id, const std::string& text);
    // BM_CLICK on a control, which must be visible.
    void Click(int id);
    // A mouse click on a tab of the notebook.
    void ClickTab(int index);
    // Sends a key through the dialog manager as the message loop does; true when it took it.
    bool Key(WPARAM vk, HWND target = nullptr);
    void Pump();
    [[nodiscard]] bool Checked(int id) const;

    TempDir dir;
    std::unique_ptr<MainWindow> window;
    std::vector<BoxCall> boxes;
    std::deque<int> boxAnswers; // IDOK when empty
    std::vector<DialogCall> dialogs;
    std::deque<std::optional<std::string>> dialogAnswers; // cancel when empty
    int beeps = 0;
    std::function<void(HWND)> aboutShown;
    // Changes the window's surroundings and hooks before Open makes the window.
    std::function<void(FormEnvironment&, ViewHooks&)> adjust;
};

// A drop as the shell delivers it: a DROPFILES block with a double-null-terminated list.
[[nodiscard]] HDROP MakeDrop(const std::wstring& first, const std::wstring& second);

} // namespace tarvimo::win32::test
