#pragma once
// The About box, built from its form description: a modal window with the product's name,
// version and a short note; created hidden with the main window and shown again and again
// where it was last closed.
#include <functional>
#include <memory>

#include <windows.h>

#include "../app/FormDescription.h"
#include "Ui.h"

namespace tarvimo::win32 {

// The default button's id: Enter and the dialog manager send it.
inline constexpr int IdOKButton = IDOK;
// The id of the window a part of the description is built as: IdOKButton for the button,
// 800 + its index among the parts for the others.
[[nodiscard]] int IdOf(const form::AboutPart& part);

class AboutBox {
public:
    // At the owner's scale; the box follows its own monitor's scale from then on.
    AboutBox(HWND owner, int dpi);
    ~AboutBox();
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    // Shows the box modally over its owner and returns when it has closed. shown, when set,
    // runs inside the modal loop as soon as the box is on the screen.
    void ShowModal(const std::function<void(HWND)>& shown);

    [[nodiscard]] HWND Handle() const { return hwnd_; }
    [[nodiscard]] bool Visible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_) != FALSE; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void CreateControls();
    [[nodiscard]] RECT ClientRect(const form::AboutPart& part) const;
    // A window part's place at the box's scale: a label with no size is as large as its text.
    [[nodiscard]] RECT PartRect(const form::AboutPart& part) const;
    void OnDpiChanged(int dpi, const RECT& suggested);
    void Paint();
    void Close();

    HWND owner_;
    HWND hwnd_ = nullptr;
    int dpi_;
    std::unique_ptr<FontSet> fonts_;
    bool shownOnce_ = false;
    bool running_ = false;
    std::function<void(HWND)> shown_;
};

} // namespace tarvimo::win32
