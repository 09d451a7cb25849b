#pragma once
// Control ids of the main window, and the order in which the layout walks the form description
// to create each page's controls. Places, texts and settings come from the description alone.
#include <span>
#include <vector>

#include "../app/FormDescription.h"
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
    IdLabel1 = 601, // IdLabel1 + n - 1 is LabelN
    IdMemo1 = 700,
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
// The id of the window a control of the description is built as.
[[nodiscard]] int IdOf(const form::Control& c);

// Radio items inside their group box, in the box's coordinates at 96 dpi: how a group box
// shows its column of items here.
inline constexpr int RadioItemLeft = 8;
inline constexpr int RadioItemTop = 14;
inline constexpr int RadioItemWidth = 145;
inline constexpr int RadioItemHeight = 26;
// An item's place on the page at 96 dpi.
[[nodiscard]] form::Place RadioItemPlace(const form::Control& group, int index);

// A page's controls in creation order. The dialog manager tabs in creation order, so the
// controls Tab never visits come first and the others follow in the page's keyboard order,
// each with the label that names it just before it.
[[nodiscard]] std::vector<const form::Control*> CreationOrder(int page);

} // namespace tarvimo::win32
