// The window as the user first sees it: frame, every control's place, size, text and style,
// fonts, the help text and the keyboard order.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "../../app/FormDescription.h"
#include "../../support/Cp1251.h"
#include "../Wide.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

using LayoutTest = WindowTest;

// A control's rectangle in 96-dpi units, relative to its parent's client area.
RECT PlaceAt96(HWND ctl, int dpi) {
    RECT r{};
    GetWindowRect(ctl, &r);
    // A null source window means screen coordinates; passing 2 points maps both corners of the
    // rectangle in one call.
    MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&r), 2);
    // The result's right and bottom carry the width and height, not edges: at 96 dpi a control
    // from x = 30 to x = 130 gives left 30 and right 100. The tests below compare them with a
    // description's width and height.
    return RECT{Unscale(r.left, dpi), Unscale(r.top, dpi), Unscale(r.right - r.left, dpi),
                Unscale(r.bottom - r.top, dpi)};
}

std::wstring ClassOf(HWND ctl) {
    wchar_t name[64] = {};
    GetClassNameW(ctl, name, 64);
    return name;
}

// Converts nothing: the copy only supplies the terminating null that a string_view lacks and that
// c_str() needs for Cp.
std::string Utf8(std::string_view text) {
    return std::string(text);
}

const wchar_t* ClassFor(form::Kind kind) {
    switch (kind) {
    case form::Kind::Label:
        return L"Static";
    case form::Kind::Edit:
    case form::Kind::Memo:
        return L"Edit";
    // Push buttons, check boxes and group frames are all of the class Button and differ only in
    // their style's type bits, which the rendering test checks separately.
    default:
        return L"Button";
    }
}

TEST_F(LayoutTest, WindowIsFixedSizeCentredWithCaptionSystemMenuAndMinimiseOnly) {
    const int dpi = window->Dpi();
    const form::Window& f = form::Form1();
    wchar_t caption[64] = {};
    GetWindowTextW(Main(), caption, 64);
    EXPECT_EQ(Narrow(caption), Cp(Utf8(f.caption).c_str()));

    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, Scale(f.clientWidth, dpi));
    EXPECT_EQ(client.bottom, Scale(f.clientHeight, dpi));

    const LONG_PTR style = GetWindowLongPtrW(Main(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(GetMenu(Main()), nullptr);
    EXPECT_NE(GetClassLongPtrW(Main(), GCLP_HICON), 0);

    RECT frame{};
    GetWindowRect(Main(), &frame);
    // One pixel of tolerance covers the integer halving: a frame 401 wide on a 1024 screen runs
    // from 311 to 712, whose middle comes out as 511 against 512.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(LayoutTest, NotebookPagesAndStatusLineSitWhereTheDescriptionPutsThem) {
    const int dpi = window->Dpi();
    const form::Window& f = form::Form1();
    const RECT tabs = PlaceAt96(Ctl(IdTN1), dpi);
    // RECT has no comparison of its own, so its four values are compared as arrays, with right and
    // bottom standing for width and height.
    EXPECT_EQ((std::array{tabs.left, tabs.top, tabs.right, tabs.bottom}),
              (std::array<LONG, 4>{f.notebook.left, f.notebook.top, f.notebook.width, f.notebook.height}));
    for (int page = 0; page < 2; ++page) {
        const RECT area = PlaceAt96(window->Page(page), dpi);
        // The page's place is measured in the same coordinates as the notebook's, so its offsets
        // are added to the notebook's corner.
        EXPECT_EQ(area.left, f.notebook.left + f.pageLeft);
        EXPECT_EQ(area.top, f.notebook.top + f.pageTop);
    }
    HWND status = Ctl(IdStatusBar1);
    const RECT bar = PlaceAt96(status, dpi);
    EXPECT_EQ(
        (std::array{bar.left, bar.top, bar.right, bar.bottom}),
        (std::array<LONG, 4>{f.statusBar.left, f.statusBar.top, f.statusBar.width, f.statusBar.height}));
    EXPECT_TRUE(SendMessageW(status, SB_ISSIMPLE, 0, 0));
    EXPECT_FALSE(GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(StatusText(), "");

    HWND notebook = Ctl(IdTN1);
    // Stops here on a wrong count, because the loop below asks for both tabs by index.
    ASSERT_EQ(SendMessageW(notebook, TCM_GETITEMCOUNT, 0, 0), 2);
    for (int page = 0; page < 2; ++page) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(notebook, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(Narrow(text), Cp(Utf8(f.pageCaptions[static_cast<std::size_t>(page)]).c_str()));
    }
}

// Every control of the description stands on its page at its place, as the window class its
// kind calls for, with its text and its settings.
TEST_F(LayoutTest, EveryControlOfTheDescriptionIsRenderedWithItsPlaceTextAndSettings) {
    const int dpi = window->Dpi();
    for (const form::Control& c : form::Controls()) {
        SCOPED_TRACE(Utf8(c.name));
        HWND ctl = Ctl(IdOf(c));
        // Without the control the queries below would fail one after another, so the test ends at
        // the first missing one.
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(GetParent(ctl), window->Page(c.page));
        EXPECT_EQ(ClassOf(ctl), ClassFor(c.kind));
        const RECT at = PlaceAt96(ctl, dpi);
        EXPECT_EQ((std::array{at.left, at.top, at.right, at.bottom}),
                  (std::array<LONG, 4>{c.place.left, c.place.top, c.place.width, c.place.height}));
        const LONG_PTR style = GetWindowLongPtrW(ctl, GWL_STYLE);
        // A group's frame must not be a tab stop even if the description marks the group as one:
        // Tab goes to one of its radio items instead, as ExpectedTabCycle works out.
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop && c.kind != form::Kind::RadioGroup);
        switch (c.kind) {
        case form::Kind::Edit:
            EXPECT_EQ((style & ES_READONLY) != 0, c.readOnly);
            if (c.readOnly) {
                EXPECT_EQ(Text(IdOf(c)), ""); // the displays start empty
            }
            break;
        case form::Kind::Memo:
            EXPECT_EQ((style & ES_READONLY) != 0, c.readOnly);
            break;
        case form::Kind::RadioGroup:
            // Button types are numbers in the low four bits, not separate flags: BS_GROUPBOX is 7
            // and BS_AUTORADIOBUTTON is 9, which share a bit. They have to be masked and compared
            // whole.
            EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
            EXPECT_EQ(Text(IdOf(c)), Cp(Utf8(c.text).c_str()));
            for (int i = 0; i < 2; ++i) {
                // The items' ids follow directly on their group's: the first is the group's id +
                // 1, the second + 2.
                HWND item = Ctl(IdOf(c) + 1 + i);
                EXPECT_EQ(GetWindowLongPtrW(item, GWL_STYLE) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
                EXPECT_EQ(Text(IdOf(c) + 1 + i), Cp(Utf8(c.items[static_cast<std::size_t>(i)]).c_str()));
                // The settings' defaults, which a fresh program directory gives, are the design's.
                EXPECT_EQ(Checked(IdOf(c) + 1 + i), i == c.designIndex);
                // Every item lies inside its group's frame.
                RECT box{}, r{}, both{};
                GetWindowRect(ctl, &box);
                GetWindowRect(item, &r);
                // The intersection equals the item's own rectangle only when no part of the item
                // sticks out of the frame. Both are in screen coordinates, so nothing needs
                // mapping.
                IntersectRect(&both, &box, &r);
                EXPECT_TRUE(EqualRect(&both, &r));
            }
            break;
        case form::Kind::CheckBox:
            EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
            EXPECT_EQ(Checked(IdOf(c)), c.designChecked);
            EXPECT_EQ(Text(IdOf(c)), Cp(Utf8(c.text).c_str()));
            break;
        case form::Kind::Button:
        case form::Kind::SpeedButton:
            EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON); // no default button
            EXPECT_EQ(Text(IdOf(c)), Cp(Utf8(c.text).c_str()));
            break;
        case form::Kind::Label:
            EXPECT_EQ(Text(IdOf(c)), Cp(Utf8(c.text).c_str()));
            break;
        }
    }
    const LONG_PTR memo = GetWindowLongPtrW(Ctl(IdMemo1), GWL_STYLE);
    for (LONG_PTR bit : {ES_MULTILINE, ES_CENTER, WS_VSCROLL}) {
        EXPECT_EQ(memo & bit, bit);
    }
    EXPECT_FALSE(memo & WS_HSCROLL);
    EXPECT_FALSE(memo & ES_AUTOHSCROLL); // long lines wrap
}

TEST_F(LayoutTest, FontsAreTheWindowFontWithTheDescribedUnderlinedAndBoldOnes) {
    // A negative height asks for the character height without internal leading. MulDiv rounds to
    // the nearest pixel: 8 points at 96 dpi would be 10.67 and give -11.
    const LONG height = -MulDiv(form::FontPoints, window->Dpi(), 72);
    const std::wstring face = WideFromUtf8(form::FontName);
    auto fontOf = [&](int id) {
        LOGFONTW lf{};
        // WM_GETFONT returns null for a control still using the system font, so a control that was
        // never given a font is caught here.
        auto font = reinterpret_cast<HFONT>(SendMessageW(Ctl(id), WM_GETFONT, 0, 0));
        EXPECT_NE(font, nullptr) << id;
        GetObjectW(font, sizeof lf, &lf);
        return lf;
    };
    for (const form::Control& c : form::Controls()) {
        const LOGFONTW lf = fontOf(IdOf(c));
        EXPECT_EQ(std::wstring(lf.lfFaceName), face) << c.name;
        EXPECT_EQ(lf.lfHeight, height) << c.name;
        EXPECT_EQ(lf.lfUnderline != 0, c.underlined) << c.name;
        EXPECT_EQ(lf.lfWeight, c.bold ? FW_BOLD : FW_NORMAL) << c.name;
    }
    EXPECT_EQ(std::wstring(fontOf(IdTN1).lfFaceName), face);
}

TEST_F(LayoutTest, MemoHoldsTheHelpLinesByteForByte) {
    // Text reads at most 4095 characters, so a help text longer than that would arrive cut short
    // and fail the comparison below.
    const std::string text = Text(IdMemo1);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts at each CR LF and steps over both characters: "a\r\nb" gives "a" here and leaves "b"
    // for the line after the loop. A text that ends in a line break therefore yields a last empty
    // line.
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
        lines.push_back(text.substr(start, at - start));
    }
    lines.push_back(text.substr(start));
    const auto expected = form::Memo1Lines();
    // The loop indexes both lists with one counter, so their lengths must agree before it starts.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], Cp1251FromUtf8(expected[i])) << "line " << i + 1;
    }
}

TEST_F(LayoutTest, StartsOnTheFirstPageWithTheFocusOnTheNotebook) {
    EXPECT_EQ(window->PageIndex(), 0);
    EXPECT_TRUE(IsWindowVisible(window->Page(0)));
    EXPECT_FALSE(IsWindowVisible(window->Page(1)));
    EXPECT_EQ(GetFocus(), Ctl(IdTN1));
}

// Tab from the notebook through one page and back, as the dialog manager moves the focus.
std::vector<HWND> TabCycle(HWND main, HWND start) {
    std::vector<HWND> visited;
    HWND at = start;
    // The bound ends the walk when the order never returns to the start. The list then lacks the
    // start at its end and fails the comparison instead of hanging the test.
    for (int i = 0; i < 12; ++i) {
        at = GetNextDlgTabItem(main, at, FALSE);
        // The start is recorded as the last entry, not the first, which is how ExpectedTabCycle
        // ends its list too.
        visited.push_back(at);
        if (at == start) {
            break;
        }
    }
    return visited;
}

// The page's stops in the description's order, a radio group at its checked item, then back to
// the notebook.
std::vector<HWND> ExpectedTabCycle(const MainWindow& w, int page) {
    std::vector<const form::Control*> stops;
    for (const form::Control& c : form::Controls()) {
        if (c.page == page && c.tabStop) {
            stops.push_back(&c);
        }
    }
    // Orders the stops by tabOrder rather than by their position in the description; within a page
    // the numbers must differ, since std::sort doesn't keep equal elements in sequence.
    std::sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    std::vector<HWND> cycle;
    for (const form::Control* c : stops) {
        const int id =
            c->kind == form::Kind::RadioGroup ? RadioItemId(form::RadioOf(*c), c->designIndex) : IdOf(*c);
        cycle.push_back(w.Control(id));
    }
    cycle.push_back(w.Control(IdTN1));
    return cycle;
}

TEST_F(LayoutTest, TabVisitsTheFocusableControlsOfTheShownPageInOrder) {
    HWND tabs = Ctl(IdTN1);
    const std::vector<HWND> process = ExpectedTabCycle(*window, 0);
    // This query moves no focus and passes over hidden controls, so only the shown page's stops
    // turn up.
    EXPECT_EQ(TabCycle(Main(), tabs), process);

    // The keys themselves, through the message loop's dialog manager.
    SetFocus(tabs);
    // The last expected window is the notebook, so the loop also proves that Tab closes the
    // circle.
    for (HWND expected : process) {
        EXPECT_TRUE(Key(VK_TAB));
        EXPECT_EQ(GetFocus(), expected);
    }

    ClickTab(1);
    // If the click had not changed the page, the cycle expected below would belong to a hidden
    // page.
    ASSERT_EQ(window->PageIndex(), 1);
    const std::vector<HWND> settings = ExpectedTabCycle(*window, 1);
    EXPECT_EQ(TabCycle(Main(), tabs), settings);
    // The walk has to begin on the notebook again, because the expected list starts with the stop
    // that follows it.
    SetFocus(tabs);
    for (HWND expected : settings) {
        EXPECT_TRUE(Key(VK_TAB));
        EXPECT_EQ(GetFocus(), expected); // the read-only memo lets Tab go on
    }
}

TEST_F(LayoutTest, TabEntersARadioGroupAtItsCheckedItem) {
    // Checking the first item makes it the group's entry point, so Tab from the other group must
    // land on it.
    Click(RadioItemId(RadioId::RGMethod, 0));
    EXPECT_EQ(GetNextDlgTabItem(Main(), Ctl(RadioItemId(RadioId::RGAction, 0)), FALSE),
              Ctl(RadioItemId(RadioId::RGMethod, 0)));
    // With an index of -1 no item is checked, and the group must still be reachable: Tab then
    // enters at its first item.
    window->SetItemIndex(RadioId::RGAction, -1);
    EXPECT_EQ(GetNextDlgTabItem(Main(), Ctl(IdEdit2), FALSE), Ctl(RadioItemId(RadioId::RGAction, 0)));
}

} // namespace
} // namespace tarvimo::win32::test
