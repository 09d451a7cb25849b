#pragma once
// The form descriptions of the two windows, with no toolkit: the main window and the About box,
// every control's kind, place and size (pixels at 96 dpi), text, settings and keyboard order,
// the help text, the file dialogs and the message boxes. The Qt and the Win32 view build their
// windows by walking these tables; what they add is only how their toolkit draws each kind.
//
// Texts are UTF-8 in the source. The window shows each of them as the Windows-1251 bytes our
// table makes of it (Cp1251FromUtf8), so every character here has a byte in that code page.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "View.h"

namespace tarvimo::form {

// The application's title: the main window's caption and the caption of every untyped box.
inline constexpr std::string_view ApplicationTitle = "Tarvimo";

// A rectangle in pixels at 96 dpi, from the top left corner of its parent's area.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The window font of both windows; a toolkit may fall back to the closest face it has.
inline constexpr std::string_view FontName = "MS Sans Serif";
inline constexpr int FontPoints = 8;

// --- The main window ---------------------------------------------------------------------

enum class Kind {
    Label,
    Edit,        // one line
    SpeedButton, // a "..." button worked by the mouse alone: it never takes the focus
    RadioGroup,  // a captioned frame with its two items in one column
    Button,      // a push button; none of the main window's is a default or cancel button
    CheckBox,
    Memo, // many lines, read-only, lines centred, long lines wrap, vertical scroll bar only
};

// A control's place in its page's keyboard order, when it has none.
inline constexpr int NoTabOrder = -1;

struct Control {
    std::string_view name; // the handlers are named after it: Edit1 -> Edit1Change
    Kind kind = Kind::Label;
    // The control's id in View.h for its kind (EditId, CheckId, RadioId, ButtonId); a label's
    // number; 1 for the memo.
    int id = 0;
    int page = 0;                            // 0 the process page, 1 the settings page
    Place place;                             // from the page area's corner
    std::string_view text{};                 // caption; a radio group's frame; empty for edits
    std::array<std::string_view, 2> items{}; // a radio group's items
    int tabOrder = NoTabOrder;
    bool tabStop = false;    // Tab stops here; a read-only edit keeps its order but no stop
    bool underlined = false; // font
    bool bold = false;       // font
    bool readOnly = false;
    int designIndex = -1;       // a radio group's item selected at design
    bool designChecked = false; // a check box ticked at design
    // What a screen reader says for the control. A field is named by its label (the label's
    // text less its " : " decoration); a control whose own text or label does not tell a
    // listener what it is has a name of its own. The views create a label just before the
    // control it names.
    std::string_view label{};
    std::string_view accessibleName{};
};

struct Window {
    std::string_view name;    // Form1
    std::string_view caption; // the application's title
    int clientWidth;
    int clientHeight;
    // A fixed single border: minimise and close boxes, no maximise box, no resizing.
    std::string_view notebookName; // TN1
    Place notebook;
    std::array<std::string_view, 2> pageCaptions;
    int pageLeft; // the page area, from the notebook's corner
    int pageTop;
    std::string_view statusName; // StatusBar1: one simple panel, empty at start-up, no size grip
    Place statusBar;
    // The status line is named by the text it shows; while it shows none, by this.
    std::string_view statusAccessibleName;
};

[[nodiscard]] const Window& Form1();
// Every control of both pages, page by page, row by row as seen on the screen.
[[nodiscard]] std::span<const Control> Controls();
// The control of that name, or nullptr.
[[nodiscard]] const Control* FindControl(std::string_view name);
// The name a screen reader says for the control: its own name, else its label's text, else its
// own text, the latter two without the blanks, colons and equals signs that end them on the
// screen. A label is named by its text as shown.
[[nodiscard]] std::string AccessibleName(const Control& c);
// Memo1's help text, one entry a line, trailing blanks kept.
[[nodiscard]] std::span<const std::string_view> Memo1Lines();

[[nodiscard]] constexpr EditId EditOf(const Control& c) {
    return static_cast<EditId>(c.id);
}
[[nodiscard]] constexpr CheckId CheckOf(const Control& c) {
    return static_cast<CheckId>(c.id);
}
[[nodiscard]] constexpr RadioId RadioOf(const Control& c) {
    return static_cast<RadioId>(c.id);
}
[[nodiscard]] constexpr ButtonId ButtonOf(const Control& c) {
    return static_cast<ButtonId>(c.id);
}

// --- File dialogs and message boxes ---------------------------------------------------------

struct FileDialog {
    std::string_view name; // OD1, SD1
    std::string_view title;
    bool save;            // a save dialog, else an open dialog
    bool overwritePrompt; // ask before a chosen existing file is overwritten
    bool createPrompt;    // ask before a chosen file that does not exist is created
    bool fileMustExist;   // accept only a file that exists
    bool hideReadOnly;    // no read-only check box
    bool enableSizing;    // the user may resize the dialog
    // No file-type filter and no default extension: every file is listed.
};
[[nodiscard]] const FileDialog& DialogOf(DialogId id);

enum class BoxKind {
    Info,      // IView::ShowInfo
    Confirm,   // IView::Confirm
    Error,     // IView::ShowError
    Message,   // IView::ShowMessage
    Exception, // IView::ShowException
};
enum class BoxIcon { None, Information, Question, Error, Stop };
enum class BoxButtons { Ok, OkCancel };
struct Box {
    std::string_view caption;
    BoxIcon icon;
    BoxButtons buttons;
};
[[nodiscard]] const Box& BoxOf(BoxKind kind);

// --- The About box -------------------------------------------------------------------------

enum class AboutKind {
    Panel,   // inner bevel raised, outer lowered; holds the picture and the labels
    Picture, // the program's icon drawn stretched over its place
    Label,   // one line sized to its text, unless its place gives a size
    Button,  // the box's default button; it closes the box
};

struct AboutPart {
    std::string_view name;
    AboutKind kind = AboutKind::Label;
    bool inPanel = false; // placed from Panel1's corner, else from the box's
    Place place;          // a label with no width is sized to its text
    std::string_view text{};
    bool centredWrapped = false;       // a label wrapped onto several lines inside its place, centred
    std::string_view accessibleName{}; // a part with no text of its own: what a screen reader says
};

struct AboutBox {
    std::string_view name;
    std::string_view caption;
    int clientWidth;
    int clientHeight;
    // A dialog border with a close box only; centred the first time, later where last closed.
    std::span<const AboutPart> parts;
};
[[nodiscard]] const AboutBox& About();
[[nodiscard]] const AboutPart* FindAboutPart(std::string_view name);

} // namespace tarvimo::form
