#pragma once
// The main window: a thin Win32 view over TForm1. It lays out the controls, forwards the
// user's actions to the form's entry points and shows what the form tells it; it decides
// nothing itself.
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "../app/Form1.h"
#include "../app/FormDescription.h"
#include "AboutBox.h"
#include "Taskbar.h"
#include "Ui.h"
#include "ViewHooks.h"

namespace tarvimo::win32 {

class MainWindow final : public IView {
public:
    MainWindow(FormEnvironment env, ViewHooks hooks);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window and its controls, runs the form's Create, then shows the window
    // centred with the focus on the notebook. False when the system refused a window.
    [[nodiscard]] bool Open(int showCommand);

    [[nodiscard]] HWND Handle() const { return hwnd_; }
    // Any control of the window or of its pages by id; nullptr when there is none.
    [[nodiscard]] HWND Control(int id) const;
    [[nodiscard]] HWND Page(int index) const { return pages_[index == 0 ? 0 : 1]; }
    [[nodiscard]] HWND AboutHandle() const { return about_ ? about_->Handle() : nullptr; }
    [[nodiscard]] int Dpi() const { return dpi_; }
    // Changes the page as a click on its tab would, asking the form first.
    void SelectPageAsUser(int index);
    // A file the shell handed the program: taken as a drop of it onto the input field.
    void OpenHandedFile(const std::string& path);
    // Hands keyboard navigation (Tab, arrows, Enter, Esc) to the dialog manager.
    [[nodiscard]] bool PreTranslate(MSG& msg);

    // --- IView ---------------------------------------------------------------------------
    [[nodiscard]] std::string EditText(EditId id) const override;
    void SetEditText(EditId id, const std::string& text) override;
    [[nodiscard]] int ItemIndex(RadioId id) const override;
    void SetItemIndex(RadioId id, int index) override;
    [[nodiscard]] bool Checked(CheckId id) const override;
    void SetChecked(CheckId id, bool checked) override;
    void SetStatusText(const std::string& text) override;
    [[nodiscard]] int PageIndex() const override;
    void ShowPage(int index) override;
    [[nodiscard]] std::optional<std::string> ShowFileDialog(DialogId id, const std::string& initialDir,
                                                            const std::string& fileName) override;
    void ShowInfo(const std::string& text) override;
    [[nodiscard]] bool Confirm(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ShowException(const std::string& text) override;
    void Beep() override;
    void ShowAbout() override;
    void KeepAlive() override;
    void ShowRunProgress(std::int64_t done, std::int64_t total) override;
    void RunEnded(bool progressShown) override;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK SpeedButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR ref);
    static LRESULT CALLBACK FileEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref);
    static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref);

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnCommand(WPARAM wp, LPARAM lp);
    LRESULT OnNotify(const NMHDR& header);
    void OnActivate(WPARAM wp);
    void OnDropFiles(HWND edit, HDROP drop);
    void CreateControls();
    void CreatePage(int page);
    [[nodiscard]] HFONT FontOf(const form::Control& c) const;
    void ShowPageWindow(int index);
    void SyncRadioTabStop(RadioId id);
    int Box(const std::string& text, form::BoxKind kind);
    void ReportEscaped(const char* what);
    void CreateProgressBar();
    // Per-monitor scale: a move to a monitor of another dpi lays the window out again for it.
    void OnDpiChanged(int dpi, const RECT& suggested);
    void PlaceControls();
    void ScaleTabPadding();
    void KeepTabHeight();
    void ScaleTabHeight();
    void ScaleStatusFont();
    [[nodiscard]] LRESULT OnQueryEndSession();

    FormEnvironment env_;
    ViewHooks hooks_;
    int dpi_;
    std::unique_ptr<FontSet> fonts_;
    HFONT statusFont_ = nullptr; // the status-bar font at a dpi other than the system's
    int tabHeight96_ = 0;        // the tabs' height at 96 dpi
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<AboutBox> about_;
    HWND hwnd_ = nullptr;
    HWND tabs_ = nullptr;
    HWND status_ = nullptr;
    std::wstring statusText_; // what the status line shows, and its name for a screen reader
    HWND pages_[2] = {nullptr, nullptr};
    HWND lastFocus_ = nullptr;
    bool settingText_ = false; // the view's own text changes are no user edits
    HWND progress_ = nullptr;  // on the status line's right, during a long run
    std::unique_ptr<TaskbarButton> taskbar_; // once the shell has made the button
    bool shutdownBlocked_ = false;           // a session end waits for the run
};

} // namespace tarvimo::win32
