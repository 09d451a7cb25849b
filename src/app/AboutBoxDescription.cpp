// The About box's form description.
#include <algorithm>

#include "FormDescription.h"
#include "Version.h"

namespace tarvimo::form {
namespace {

// clang-format off
constexpr AboutPart kParts[] = {
    {.name = "Panel1", .kind = AboutKind::Panel, .inPanel = false, .place = {8, 8, 281, 193}},
    // the program's icon, 32 x 32 in 16 colours
    {.name = "ProgramIcon", .kind = AboutKind::Picture, .inPanel = true, .place = {8, 8, 65, 57},
     .accessibleName = "Значок программы"},
    {.name = "ProductName", .kind = AboutKind::Label, .inPanel = true, .place = {88, 16, 0, 0},
     .text = ApplicationTitle},
    {.name = "Version", .kind = AboutKind::Label, .inPanel = true, .place = {88, 40, 0, 0},
     .text = "Версия " TARVIMO_VERSION " от " TARVIMO_VERSION_DATE},
    // the credit line
    {.name = "CreditLabel", .kind = AboutKind::Label, .inPanel = true, .place = {8, 72, 0, 0},
     .text = "Разработка: команда Tarvimo"},
    // the contact line
    {.name = "Label1", .kind = AboutKind::Label, .inPanel = true, .place = {8, 96, 0, 0},
     .text = "Связь: tarvimo@example.org"},
    {.name = "Comments", .kind = AboutKind::Label, .inPanel = true, .place = {8, 128, 265, 49},
     .text = "Программа кодирует-декодирует файлы. поддерживаются методы : UU,  MIME", .centredWrapped = true},
    {.name = "OKButton", .kind = AboutKind::Button, .inPanel = false, .place = {119, 204, 75, 25}, .text = "OK"},
};
// clang-format on

constexpr AboutBox kAbout{
    .name = "AboutBox",
    .caption = "About",
    .clientWidth = 298,
    .clientHeight = 231,
    .parts = kParts,
};

} // namespace

// The reference is to a constant with static storage, so it stays valid for the whole program and
// callers neither copy nor free it.
const AboutBox& About() {
    return kAbout;
}

// The lookup walks the table from its first entry and compares whole names, case included:
// "OKButton" is found at the last of the entries, while "okbutton" gives nullptr. A result points
// into the table itself, so it lives as long as the program and must not be deleted.
const AboutPart* FindAboutPart(std::string_view name) {
    const auto* found = std::find_if(std::begin(kParts), std::end(kParts),
                                     [name](const AboutPart& p) { return p.name == name; });
    // The end pointer is one past the last entry and must not be read, so a failed search is
    // turned into nullptr, which callers have to test for.
    return found == std::end(kParts) ? nullptr : found;
}

} // namespace tarvimo::form
