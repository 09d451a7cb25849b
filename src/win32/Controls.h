#pragma once
// Control ids and the main window's layout: every control of both pages with its kind, place
// and size (pixels at 96 dpi, from the page area's corner) and caption, in creation order.
// Creation order is the Tab order, so the focusable controls come in the order Tab visits them.
#include <span>

#include "../app/View.h"

namespace tarvimo::win32 {

// Ids stay clear of IDOK (1) and IDCANCEL (2), which the dialog manager sends for Enter and
// Esc.
enum ControlId : int {
    IdTN1 = 100,
    IdStatusBar1 = 101,
    IdPage0 = 102,
    IdPage1 = 103,

    IdEdit1 = 201, // IdEdit1 + n - 1 is EditN
    IdEdit2,
    IdEdit3,
    IdEdit4,
    IdEdit5,
    IdEdit6,
    IdEdit7,
    IdEdit8,
    IdCheckBox1 = 301, // IdCheckBox1 + n - 1 is CheckBoxN
    IdCheckBox2,
    IdCheckBox3,
    IdRGAction = 400, // the group box; its items follow: +1 and +2
    IdRGMethod = 410,
    IdButton1 = 501, // 500 + ButtonId
    IdButton2 = 502,
    IdButton3 = 503,
    IdSpeedButton1 = 504,
    IdSpeedButton2 = 505,
    IdMemo1 = 700,

    IdLabel1 = 601,
    IdLabel2,
    IdLabel3,
    IdLabel4,
    IdLabel5,
    IdLabel6,
    IdLabel7,
    IdLabel8,
    IdLabel9,
    IdLabel10,
};

[[nodiscard]] constexpr int IdOf(EditId id) {
    return IdEdit1 + static_cast<int>(id) - 1;
}
[[nodiscard]] constexpr int IdOf(CheckId id) {
    return IdCheckBox1 + static_cast<int>(id) - 1;
}
[[nodiscard]] constexpr int IdOf(RadioId id) {
    return id == RadioId::RGAction ? IdRGAction : IdRGMethod;
}
[[nodiscard]] constexpr int IdOf(ButtonId id) {
    return 500 + static_cast<int>(id);
}
[[nodiscard]] constexpr int RadioItemId(RadioId id, int index) {
    return IdOf(id) + 1 + index;
}

enum class Kind {
    Label,
    UnderlinedLabel,
    Edit,
    ReadOnlyEdit, // no tab stop
    SpeedButton,  // bold "...", no tab stop, never takes the focus
    RadioGroup,   // group box with two auto radio buttons below it
    Button,
    CheckBox,
    Memo, // read-only, centred, wrapped, vertical scroll bar
};

struct ControlSpec {
    int id;
    Kind kind;
    int x, y, w, h;
    const char* text;     // UTF-8; the caption of a radio group
    const char* items[2]; // radio groups only
};

// Radio items inside their group box, in the box's coordinates.
inline constexpr int RadioItemLeft = 8;
inline constexpr int RadioItemTop = 14;
inline constexpr int RadioItemWidth = 145;
inline constexpr int RadioItemHeight = 26;

// Client area, notebook, page area and status line, at 96 dpi.
inline constexpr int ClientWidth = 510;
inline constexpr int ClientHeight = 291;
inline constexpr int NotebookHeight = 272;
inline constexpr int PageLeft = 4;
inline constexpr int PageTop = 24;
inline constexpr int StatusHeight = 19;

[[nodiscard]] std::span<const ControlSpec> PageLayout(int page);

} // namespace tarvimo::win32
