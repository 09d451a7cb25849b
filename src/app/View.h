#pragma once
// What the window's logic needs of a window: the Qt and Win32 windows implement it, tests fake
// it. Every text is a Windows-1251 byte string. A view never runs logic of its own: it forwards
// the user's actions to TForm1's event entry points (Form1.h) and draws what it is told.
#include <cstdint>
#include <optional>
#include <string>

namespace tarvimo {

enum class EditId { Edit1 = 1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 };
enum class CheckId { CheckBox1 = 1, CheckBox2, CheckBox3 };
enum class RadioId { RGAction, RGMethod };
enum class DialogId { OD1, SD1 };
enum class ButtonId { Button1 = 1, Button2, Button3, SpeedButton1, SpeedButton2 };

class IView {
public:
    virtual ~IView() = default;

    // Setting a text through the view never calls back into the form: TForm1 runs the change
    // handlers itself when the text really changes. Only the user's own edits reach
    // TForm1::UserEdited.
    [[nodiscard]] virtual std::string EditText(EditId id) const = 0;
    virtual void SetEditText(EditId id, const std::string& text) = 0;

    // -1 selects no item; TForm1 clamps before it calls.
    [[nodiscard]] virtual int ItemIndex(RadioId id) const = 0;
    virtual void SetItemIndex(RadioId id, int index) = 0;

    [[nodiscard]] virtual bool Checked(CheckId id) const = 0;
    virtual void SetChecked(CheckId id, bool checked) = 0;

    virtual void SetStatusText(const std::string& text) = 0;

    [[nodiscard]] virtual int PageIndex() const = 0;
    // Shows a page without raising the page-change event.
    virtual void ShowPage(int index) = 0;

    // Shows the open (OD1) or save (SD1) dialog of the form description, modal,
    // starting in initialDir and offering fileName; the full path chosen, or nothing.
    [[nodiscard]] virtual std::optional<std::string>
    ShowFileDialog(DialogId id, const std::string& initialDir, const std::string& fileName) = 0;

    // The boxes' captions, icons and buttons are the form description's (BoxOf).
    // Information box captioned with the application title, one OK button.
    virtual void ShowInfo(const std::string& text) = 0;
    // Confirmation box with OK and Cancel: true only for OK.
    [[nodiscard]] virtual bool Confirm(const std::string& text) = 0;
    // Error box, one OK button.
    virtual void ShowError(const std::string& text) = 0;
    // The plain message box (text and OK) for the codec's report.
    virtual void ShowMessage(const std::string& text) = 0;
    // An error that escaped a handler: stop icon, OK, captioned with the application title. The text already
    // has its final "." when one is due.
    virtual void ShowException(const std::string& text) = 0;

    virtual void Beep() = 0;
    virtual void ShowAbout() = 0;

    // --- A run under way: called from inside it, on the window's own thread -------------
    // Called at least every tenth of a second while the run reads its input. The view answers
    // the system meanwhile (painting, moving, other programs' messages, a session's end) and
    // lets none of the user's input through: no click, key or close reaches the window.
    virtual void KeepAlive() = 0;
    // The run has lasted long enough to show how far it is: done of total input bytes; total
    // is -1 when unknown. Called again as it advances.
    virtual void ShowRunProgress(std::int64_t done, std::int64_t total) = 0;
    // The run has ended, whichever way. progressShown: ShowRunProgress was called during it;
    // its progress then goes, and a window not in front asks for the user's attention.
    virtual void RunEnded(bool progressShown) = 0;
};

} // namespace tarvimo
