#pragma once
// The main window on Qt: builds the controls from the form description, forwards the user's actions to
// TForm1's event entry points and shows what the form asks for. It holds no logic of its own.
#include <QWidget>
#include <array>
#include <memory>

#include "../app/Form1.h"
#include "../app/FormDescription.h"
#include "LauncherEntry.h"
#include "Modal.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QSessionManager;
class QStatusBar;

namespace tarvimo::qt {

class AboutBox;
class Notebook;
class RadioGroup;

class MainWindow : public QWidget, public IView {
public:
    // Builds the controls, then runs the form's creation, before the window first shows.
    // A hook, when given, answers every modal instead of the real dialogs.
    explicit MainWindow(FormEnvironment env = {}, ModalHook hook = {});
    ~MainWindow() override;

    void SetAboutBox(AboutBox* box) { about_ = box; }
    void SetModalHook(ModalHook hook) { hook_ = std::move(hook); }
    // Places the window at the centre of its screen.
    void Centre();
    // A close asked for by the system (a signal): as the close box now, or once a run under way
    // has ended.
    void RequestClose();
    // A file the desktop handed the program: taken as a drop of it onto the input field.
    void OpenHandedFile(const std::string& path);

    // IView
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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds every control of the description on its page, and the keyboard order.
    void BuildPages();
    QWidget* AddControl(QWidget* page, const form::Control& c);
    void CommitData(QSessionManager& manager);
    [[nodiscard]] ModalAnswer Modal(const ModalRequest& request);
    [[nodiscard]] ModalAnswer Box(ModalKind kind, form::BoxKind box, const std::string& text);
    [[nodiscard]] QLineEdit* Edit(EditId id) const;
    [[nodiscard]] RadioGroup* Radio(RadioId id) const;
    [[nodiscard]] QCheckBox* Check(CheckId id) const;
    [[nodiscard]] bool HandleDrop(EditId id, QEvent* event);

    ModalHook hook_;
    AboutBox* about_ = nullptr;
    Notebook* notebook_ = nullptr;
    QStatusBar* status_ = nullptr;
    QProgressBar* progress_ = nullptr; // beside the status text, during a long run
    LauncherEntry launcher_;
    bool closeAfterRun_ = false;
    std::array<QLineEdit*, 8> edits_{};
    std::array<RadioGroup*, 2> radios_{};
    std::array<QCheckBox*, 3> checks_{};
    TForm1 form_;
};

} // namespace tarvimo::qt
