// The form descriptions themselves: every text has its bytes in Windows-1251, every place lies
// inside its parent without clashing with another, and the keyboard order is the one the window
// must keep. The views' own tests check that they render these tables; they repeat none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/Cp1251.h"
#include "FormDescription.h"
#include "Version.h"

namespace tarvimo::form {
namespace {

// Windows-1251 bytes of a text, failing the test when a character has no byte there (our table
// would carry it in an escape, which the files and a 1251 window would show as such).
std::string Bytes(std::string_view utf8) {
    const std::string bytes = Cp1251FromUtf8(utf8);
    EXPECT_FALSE(HoldsEscape(bytes)) << "a character with no Windows-1251 byte in: " << utf8;
    EXPECT_EQ(Utf8From1251(bytes), utf8);
    return bytes;
}

bool Inside(const Place& p, int width, int height) {
    return p.left >= 0 && p.top >= 0 && p.left + p.width <= width && p.top + p.height <= height;
}

bool Overlap(const Place& a, const Place& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

std::string PlaceText(const Place& p) {
    return std::to_string(p.left) + "," + std::to_string(p.top) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height);
}

TEST(FormDescription, NotebookAndStatusLineTileTheClientArea) {
    const Window& w = Form1();
    EXPECT_EQ(w.caption, ApplicationTitle);
    EXPECT_EQ(w.notebook.left, 0);
    EXPECT_EQ(w.notebook.top, 0);
    EXPECT_EQ(w.notebook.width, w.clientWidth);
    EXPECT_EQ(w.statusBar.left, 0);
    EXPECT_EQ(w.statusBar.top, w.notebook.height);
    EXPECT_EQ(w.statusBar.width, w.clientWidth);
    EXPECT_EQ(w.notebook.height + w.statusBar.height, w.clientHeight);
    EXPECT_NE(Bytes(w.pageCaptions[0]), Bytes(w.pageCaptions[1]));
}

// The id of each control is the one View.h gives its name, so the form reaches the control the
// view built from this entry.
TEST(FormDescription, EveryControlOfTheViewIsDescribedOnceUnderItsName) {
    std::set<std::string_view> names;
    std::map<Kind, std::set<int>> ids;
    for (const Control& c : Controls()) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_TRUE(ids[c.kind].insert(c.id).second) << c.name;
        std::string expected;
        switch (c.kind) {
        case Kind::Label:
            expected = "Label" + std::to_string(c.id);
            break;
        case Kind::Edit:
            expected = "Edit" + std::to_string(c.id);
            break;
        case Kind::CheckBox:
            expected = "CheckBox" + std::to_string(c.id);
            break;
        case Kind::Button:
            expected = "Button" + std::to_string(c.id);
            break;
        case Kind::SpeedButton:
            expected = "SpeedButton" + std::to_string(c.id - static_cast<int>(ButtonId::SpeedButton1) + 1);
            break;
        case Kind::RadioGroup:
            expected = RadioOf(c) == RadioId::RGAction ? "RGAction" : "RGMethod";
            break;
        case Kind::Memo:
            expected = "Memo1";
            break;
        }
        EXPECT_EQ(c.name, expected);
        EXPECT_EQ(FindControl(c.name), &c);
    }
    EXPECT_EQ(ids[Kind::Edit], (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ids[Kind::CheckBox], (std::set<int>{1, 2, 3}));
    EXPECT_EQ(ids[Kind::RadioGroup], (std::set<int>{0, 1}));
    EXPECT_EQ(ids[Kind::Button], (std::set<int>{1, 2, 3}));
    EXPECT_EQ(ids[Kind::SpeedButton], (std::set<int>{4, 5}));
    EXPECT_EQ(ids[Kind::Label].size(), 10u);
    EXPECT_EQ(FindControl("Edit9"), nullptr);
}

TEST(FormDescription, ControlsLieInsideTheirPageAndClashWithNoOther) {
    const Window& w = Form1();
    const int pageWidth = w.notebook.width - 2 * w.pageLeft;
    const int pageHeight = w.notebook.height - w.pageTop - w.pageLeft;
    const auto controls = Controls();
    for (const Control& c : controls) {
        EXPECT_TRUE(c.page == 0 || c.page == 1) << c.name;
        EXPECT_TRUE(Inside(c.place, pageWidth, pageHeight)) << c.name << " at " << PlaceText(c.place);
        EXPECT_GT(c.place.width, 0) << c.name;
        EXPECT_GT(c.place.height, 0) << c.name;
        for (const Control& other : controls) {
            if (&other == &c || other.page != c.page) {
                continue;
            }
            // CheckBox3 sits indented under CheckBox2, one pixel into its row.
            const bool indented = (c.name == "CheckBox2" && other.name == "CheckBox3") ||
                                  (c.name == "CheckBox3" && other.name == "CheckBox2");
            EXPECT_EQ(Overlap(c.place, other.place), indented) << c.name << " and " << other.name;
        }
    }
}

std::vector<std::string_view> TabStops(int page) {
    std::vector<const Control*> ordered;
    for (const Control& c : Controls()) {
        if (c.page == page && c.tabOrder != NoTabOrder) {
            ordered.push_back(&c);
        }
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    std::vector<std::string_view> stops;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(ordered[i]->tabOrder, static_cast<int>(i)) << "page " << page << " has a gap or twin";
        if (ordered[i]->tabStop) {
            stops.push_back(ordered[i]->name);
        }
    }
    return stops;
}

TEST(FormDescription, TabVisitsTheFieldsTheChoicesThenTheButtons) {
    EXPECT_EQ(TabStops(0), (std::vector<std::string_view>{"Edit1", "Edit2", "RGAction", "RGMethod", "Button1",
                                                          "Button3"}));
    EXPECT_EQ(TabStops(1), (std::vector<std::string_view>{"Edit5", "Edit6", "Button2", "CheckBox1",
                                                          "CheckBox2", "CheckBox3", "Memo1"}));
    for (const Control& c : Controls()) {
        const bool display = c.kind == Kind::Edit && c.readOnly;
        // The four displays keep a place in the order but no stop; labels and the "..."
        // buttons have neither.
        if (display) {
            EXPECT_NE(c.tabOrder, NoTabOrder) << c.name;
        }
        if (c.kind == Kind::Label || c.kind == Kind::SpeedButton) {
            EXPECT_EQ(c.tabOrder, NoTabOrder) << c.name;
            EXPECT_FALSE(c.tabStop) << c.name;
        }
    }
}

TEST(FormDescription, SettingsOfTheControls) {
    std::set<std::string_view> underlined, bold, readOnly;
    for (const Control& c : Controls()) {
        if (c.underlined)
            underlined.insert(c.name);
        if (c.bold)
            bold.insert(c.name);
        if (c.readOnly)
            readOnly.insert(c.name);
        if (c.kind == Kind::RadioGroup) {
            EXPECT_FALSE(c.items[0].empty() || c.items[1].empty()) << c.name;
        }
        if (c.kind == Kind::CheckBox) {
            EXPECT_TRUE(c.designChecked) << c.name; // as the settings' defaults
        }
    }
    EXPECT_EQ(underlined, (std::set<std::string_view>{"Label1", "Label2"}));
    EXPECT_EQ(bold, (std::set<std::string_view>{"SpeedButton1", "SpeedButton2"}));
    EXPECT_EQ(readOnly, (std::set<std::string_view>{"Edit3", "Edit4", "Edit7", "Edit8", "Memo1"}));
    // The design choices are the settings' defaults: encode, MIME.
    EXPECT_EQ(FindControl("RGAction")->designIndex, 0);
    EXPECT_EQ(FindControl("RGMethod")->designIndex, 1);
}

// Byte lengths in Windows-1251: a lost trailing blank or a doubled one shows here.
TEST(FormDescription, CaptionsHaveTheirBytesTrailingBlanksIncluded) {
    const std::pair<const char*, std::size_t> lengths[] = {
        {"Label1", 15},    {"Label2", 16},    {"Label3", 9},     {"Label4", 2},       {"Label5", 9},
        {"Label6", 2},     {"Label7", 30},    {"Label8", 30},    {"Label9", 9},       {"Label10", 9},
        {"RGAction", 11},  {"RGMethod", 8},   {"Button1", 9},    {"Button2", 22},     {"Button3", 1},
        {"CheckBox1", 25}, {"CheckBox2", 45}, {"CheckBox3", 42}, {"SpeedButton1", 3}, {"SpeedButton2", 3},
    };
    for (const auto& [name, length] : lengths) {
        const Control* c = FindControl(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(Bytes(c->text).size(), length) << name;
    }
    for (const Control& c : Controls()) {
        if (c.kind == Kind::Edit || c.kind == Kind::Memo) {
            EXPECT_TRUE(c.text.empty()) << c.name;
        }
    }
    const Control& method = *FindControl("RGMethod");
    EXPECT_EQ(Bytes(method.items[0]).size(), 19u); // two blanks after "UU"
    EXPECT_EQ(method.items[0].substr(0, 4), "UU  ");
    EXPECT_EQ(Bytes(FindControl("RGAction")->items[1]).size(), 12u);
}

TEST(FormDescription, HelpTextIsFortyEightLinesByteForByte) {
    const std::size_t lengths[] = {40, 31, 20, 0,  36, 48, 43, 12, 49, 45, 26, 0,  27, 0,  36, 33,
                                   40, 42, 33, 44, 49, 34, 47, 27, 39, 49, 5,  38, 47, 3,  26, 41,
                                   39, 47, 6,  0,  55, 43, 14, 0,  17, 0,  37, 27, 18, 23, 30, 0};
    const auto lines = Memo1Lines();
    ASSERT_EQ(lines.size(), std::size(lengths));
    std::vector<std::string> bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes.push_back(Bytes(lines[i]));
        EXPECT_EQ(bytes[i].size(), lengths[i]) << "line " << i + 1;
    }
    EXPECT_EQ(bytes[2], std::string(20, '='));
    EXPECT_EQ(bytes[12], std::string(27, '-'));
    EXPECT_EQ(bytes[40], std::string(17, '*'));
    // "СheckBox" in lines 7 and 19 begins with the Cyrillic capital Es (0xD1); line 22 is Latin.
    for (const std::size_t index : {6U, 18U}) {
        EXPECT_NE(bytes[index].find("\xD1heckBox"), std::string::npos) << index + 1;
        EXPECT_EQ(bytes[index].find("CheckBox"), std::string::npos) << index + 1;
    }
    EXPECT_NE(bytes[21].find("Checkbox "), std::string::npos);
    EXPECT_NE(bytes[46].find("   \".!\""), std::string::npos); // three blanks before ".!"
}

// What a screen reader says: the fields by their labels less the decoration, the twin rows told
// apart, no two controls alike, every name in Windows-1251.
TEST(FormDescription, AccessibleNamesTellEveryControlApart) {
    const std::pair<const char*, const char*> named[] = {
        {"Edit1", "Исходный файл"},
        {"Edit2", "Выходной файл"},
        {"Edit5", "Каталог для исходных файлов"},
        {"Edit6", "Каталог для выходных файлов"},
        {"RGAction", "Действие"},
        {"RGMethod", "Метод"},
        {"Button1", "Выполнить"},
        {"CheckBox1", "Вести \"историю\" процессов"},
        {"Label1", "Исходный файл :"}, // a label says what it shows
        {"Label3", "Размер = "},
    };
    for (const auto& [name, expected] : named) {
        ASSERT_NE(FindControl(name), nullptr) << name;
        EXPECT_EQ(AccessibleName(*FindControl(name)), expected) << name;
    }
    std::set<std::string> seen;
    for (const Control& c : Controls()) {
        SCOPED_TRACE(std::string(c.name));
        const std::string name = AccessibleName(c);
        EXPECT_FALSE(Bytes(name).empty());
        if (c.kind != Kind::Label) {
            EXPECT_TRUE(seen.insert(name).second) << "said twice: " << name;
            EXPECT_NE(name.back(), ':');
            EXPECT_NE(name.back(), ' ');
        }
        if (c.label.empty())
            continue;
        const Control* label = FindControl(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->kind, Kind::Label);
        EXPECT_EQ(label->page, c.page);
        // It stands in its control's row, before it.
        EXPECT_LE(std::abs(label->place.top - c.place.top), 6);
        EXPECT_LT(label->place.left, c.place.left);
    }
    EXPECT_FALSE(Bytes(Form1().statusAccessibleName).empty());
    EXPECT_FALSE(Bytes(FindAboutPart("ProgramIcon")->accessibleName).empty());
}

TEST(FormDescription, DialogsAndBoxes) {
    const FileDialog& open = DialogOf(DialogId::OD1);
    const FileDialog& save = DialogOf(DialogId::SD1);
    EXPECT_EQ(open.name, "OD1");
    EXPECT_EQ(save.name, "SD1");
    EXPECT_FALSE(open.save);
    EXPECT_TRUE(save.save);
    EXPECT_TRUE(open.fileMustExist && !open.createPrompt);
    EXPECT_TRUE(save.createPrompt && !save.fileMustExist);
    for (const FileDialog* d : {&open, &save}) {
        EXPECT_TRUE(d->overwritePrompt && d->hideReadOnly && d->enableSizing) << d->name;
        EXPECT_FALSE(Bytes(d->title).empty()) << d->name;
    }
    EXPECT_NE(open.title, save.title);

    // Untyped boxes carry the application's title; the typed ones a caption of their own.
    for (const BoxKind kind : {BoxKind::Info, BoxKind::Message, BoxKind::Exception}) {
        EXPECT_EQ(BoxOf(kind).caption, ApplicationTitle);
        EXPECT_EQ(BoxOf(kind).buttons, BoxButtons::Ok);
    }
    EXPECT_NE(BoxOf(BoxKind::Confirm).caption, ApplicationTitle);
    EXPECT_NE(BoxOf(BoxKind::Error).caption, ApplicationTitle);
    EXPECT_NE(BoxOf(BoxKind::Confirm).caption, BoxOf(BoxKind::Error).caption);
    EXPECT_EQ(BoxOf(BoxKind::Confirm).buttons, BoxButtons::OkCancel);
    EXPECT_EQ(BoxOf(BoxKind::Message).icon, BoxIcon::None);
    EXPECT_EQ(BoxOf(BoxKind::Exception).icon, BoxIcon::Stop);
}

TEST(AboutDescription, PartsLieInsideTheBoxAndThePanel) {
    const AboutBox& box = About();
    const AboutPart* panel = FindAboutPart("Panel1");
    ASSERT_NE(panel, nullptr);
    std::set<std::string_view> names;
    std::vector<const AboutPart*> inPanel;
    for (const AboutPart& part : box.parts) {
        EXPECT_TRUE(names.insert(part.name).second) << part.name;
        const Place& p = part.place;
        if (part.inPanel) {
            inPanel.push_back(&part);
            // A label sized to its text needs room to its right for a line.
            EXPECT_TRUE(Inside(p, panel->place.width, panel->place.height)) << part.name;
        } else {
            EXPECT_TRUE(Inside(p, box.clientWidth, box.clientHeight)) << part.name;
        }
        if (part.kind == AboutKind::Label) {
            EXPECT_FALSE(Bytes(part.text).empty()) << part.name;
        }
    }
    // The parts of the panel stand apart, a line of 13 pixels for each label sized to its text.
    for (const AboutPart* a : inPanel) {
        for (const AboutPart* b : inPanel) {
            Place pa = a->place, pb = b->place;
            for (Place* p : {&pa, &pb}) {
                if (p->width == 0) {
                    p->width = 1;
                    p->height = 13;
                }
            }
            if (a != b) {
                EXPECT_FALSE(Overlap(pa, pb)) << a->name << " and " << b->name;
            }
        }
    }
    const AboutPart* ok = FindAboutPart("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, AboutKind::Button);
    EXPECT_GE(ok->place.top, panel->place.top + panel->place.height); // below the panel
    EXPECT_TRUE(FindAboutPart("Comments")->centredWrapped);
    EXPECT_GT(FindAboutPart("Comments")->place.width, 0);
    EXPECT_EQ(FindAboutPart("ProductName")->text, ApplicationTitle);
    EXPECT_EQ(FindAboutPart("ProgramIcon")->kind, AboutKind::Picture);
    // Two blanks after "UU,".
    EXPECT_NE(FindAboutPart("Comments")->text.find("UU,  MIME"), std::string_view::npos);
}

// The version comes from the build (project(VERSION) and its date); its label says both.
TEST(AboutDescription, VersionLabelShowsTheBuildsVersionAndDate) {
    const std::string version = TARVIMO_VERSION;
    const std::string date = TARVIMO_VERSION_DATE;
    const std::string expected = std::to_string(TARVIMO_VERSION_MAJOR) + "." +
                                 (TARVIMO_VERSION_MINOR < 10 ? "0" : "") +
                                 std::to_string(TARVIMO_VERSION_MINOR);
    EXPECT_EQ(version, expected);
    ASSERT_EQ(date.size(), 10u);
    EXPECT_TRUE(date[2] == '.' && date[5] == '.') << date;
    const std::string text = Bytes(FindAboutPart("Version")->text);
    EXPECT_NE(text.find(" " + version + " "), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(" " + date)) << text;
}

} // namespace
} // namespace tarvimo::form
