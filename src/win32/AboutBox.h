#pragma once
// The About box: a modal window with the product's name, version and a short note; created
// hidden with the main window and shown again and again where it was last closed.
#include <functional>

#include <windows.h>

#include "Ui.h"

namespace tarvimo::win32 {

enum AboutId : int {
    IdOKButton = IDOK, // the default button: Enter and the dialog manager send its id
    IdProductName = 801,
    IdVersion,
    IdCreditLabel,
    IdAboutLabel1,
    IdComments,
};

class AboutBox {
public:
    AboutBox(HWND owner, int dpi, const FontSet& fonts);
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
    void Paint();
    void Close();

    HWND owner_;
    HWND hwnd_ = nullptr;
    int dpi_;
    const FontSet& fonts_;
    HICON icon_ = nullptr;
    bool shownOnce_ = false;
    bool running_ = false;
    std::function<void(HWND)> shown_;
};

} // namespace tarvimo::win32
