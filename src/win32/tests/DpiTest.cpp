// The window and the About box on a monitor of another scale (the message Windows sends when
// a window moves to one): laid out again from the description at the new dpi, fonts and tab
// strip included, and exactly as before on coming back. The icon's pictures at every size.
#include <map>
#include <tuple>

#include <windows.h>

#include <commctrl.h>

#include "../../app/FormDescription.h"
#include "../AboutBox.h"
#include "../resource.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

using DpiTest = WindowTest;

// What Windows sends: the new dpi and a suggested window rectangle at the old place.
void MoveToDpi(HWND hwnd, int dpi) {
    RECT suggested{};
    GetWindowRect(hwnd, &suggested);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

using Box = std::tuple<LONG, LONG, LONG, LONG>;

Box PlaceOf(HWND ctl) {
    RECT r{};
    GetWindowRect(ctl, &r);
    MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Box Scaled(const form::Place& p, int dpi) {
    return {Scale(p.left, dpi), Scale(p.top, dpi), Scale(p.width, dpi), Scale(p.height, dpi)};
}

LONG FontHeight(HWND ctl) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(ctl, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf.lfHeight;
}

LONG TabHeight(HWND tabs) {
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.bottom - r.top;
}

using Layouts = std::map<HWND, std::pair<Box, LONG>>;

BOOL CALLBACK AddChild(HWND child, LPARAM out) {
    (*reinterpret_cast<Layouts*>(out))[child] = {PlaceOf(child), FontHeight(child)};
    return TRUE;
}

// Every window of the main window's layout: its place in its parent and its font's height.
Layouts Layout(HWND main) {
    Layouts all;
    EnumChildWindows(main, &AddChild, reinterpret_cast<LPARAM>(&all));
    return all;
}

TEST_F(DpiTest, OnA192DpiMonitorEveryControlIsLaidOutAgainAndComingBackRestoresItExactly) {
    const int start = window->Dpi();
    const auto before = Layout(Main());
    const LONG tabsBefore = TabHeight(Ctl(IdTN1));
    const form::Window& f = form::Form1();

    MoveToDpi(Main(), 192);
    EXPECT_EQ(window->Dpi(), 192);
    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, Scale(f.clientWidth, 192));
    EXPECT_EQ(client.bottom, Scale(f.clientHeight, 192));
    EXPECT_EQ(PlaceOf(Ctl(IdTN1)), Scaled(f.notebook, 192));
    EXPECT_EQ(PlaceOf(Ctl(IdStatusBar1)), Scaled(f.statusBar, 192));
    EXPECT_EQ(PlaceOf(window->Page(1)), Scaled({f.pageLeft, f.pageTop, f.notebook.width - 2 * f.pageLeft,
                                                f.notebook.height - f.pageTop - f.pageLeft},
                                               192));
    for (const form::Control& c : form::Controls()) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(PlaceOf(Ctl(IdOf(c))), Scaled(c.place, 192));
        EXPECT_EQ(FontHeight(Ctl(IdOf(c))), -MulDiv(form::FontPoints, 192, 72));
        if (c.kind == form::Kind::RadioGroup) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(PlaceOf(Ctl(RadioItemId(form::RadioOf(c), i))), Scaled(RadioItemPlace(c, i), 192));
            }
        }
    }
    // The tabs grow with the scale, their padding with the font.
    EXPECT_NEAR(TabHeight(Ctl(IdTN1)) * start, tabsBefore * 192, 3 * start);

    MoveToDpi(Main(), start);
    EXPECT_EQ(window->Dpi(), start);
    EXPECT_EQ(Layout(Main()), before);
    EXPECT_EQ(TabHeight(Ctl(IdTN1)), tabsBefore);
}

TEST_F(DpiTest, TheAboutBoxFollowsItsOwnMonitorsScale) {
    bool checked = false;
    aboutShown = [&](HWND about) {
        const form::AboutBox& d = form::About();
        HWND ok = GetDlgItem(about, IdOKButton);
        const Box okBefore = PlaceOf(ok);
        MoveToDpi(about, 192);
        RECT client{};
        GetClientRect(about, &client);
        EXPECT_EQ(client.right, Scale(d.clientWidth, 192));
        EXPECT_EQ(client.bottom, Scale(d.clientHeight, 192));
        const form::AboutPart* okPart = form::FindAboutPart("OKButton");
        ASSERT_NE(okPart, nullptr);
        EXPECT_EQ(PlaceOf(ok), Scaled(okPart->place, 192));
        EXPECT_EQ(FontHeight(ok), -MulDiv(form::FontPoints, 192, 72));
        const form::AboutPart* comments = form::FindAboutPart("Comments");
        ASSERT_NE(comments, nullptr);
        const form::AboutPart* panel = form::FindAboutPart("Panel1");
        EXPECT_EQ(PlaceOf(GetDlgItem(about, IdOf(*comments))),
                  Scaled({panel->place.left + comments->place.left, panel->place.top + comments->place.top,
                          comments->place.width, comments->place.height},
                         192));
        MoveToDpi(about, window->Dpi());
        EXPECT_EQ(PlaceOf(ok), okBefore);
        checked = true;
        PostMessageW(about, WM_CLOSE, 0, 0);
    };
    Click(IdButton3);
    EXPECT_TRUE(checked);
}

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || GetIconInfo(icon, &info) == FALSE) {
        return 0;
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The icon resource holds every size, the 32 x 32 one in 16 colours, and a place of any size
// gets the picture drawn at that size or the next larger one.
TEST(ProgramIcon, HoldsEverySizeAndAPlaceGetsTheNextLargerPicture) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found =
        FindResourceW(self, MAKEINTRESOURCEW(IDI_TARVIMO), MAKEINTRESOURCEW(3 + 11)); // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const WORD*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(group, nullptr);
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(group + 3);
    std::map<int, int> bitsBySize;
    for (WORD i = 0; i < group[2]; ++i) {
        bitsBySize[entries[i].width == 0 ? 256 : entries[i].width] = entries[i].bits;
    }
#ifdef TARVIMO_ICON_DRAWN
    EXPECT_EQ(
        bitsBySize,
        (std::map<int, int>{{16, 32}, {20, 32}, {24, 32}, {32, 4}, {40, 32}, {48, 32}, {64, 32}, {256, 32}}));
    EXPECT_EQ(IconWidth(AppIconAt(16)), 16);
    EXPECT_EQ(IconWidth(AppIconAt(36)), 40);
    EXPECT_EQ(IconWidth(AppIconAt(114)), 256); // the About box's picture at 192 dpi
#else
    EXPECT_EQ(bitsBySize, (std::map<int, int>{{32, 4}}));
#endif
    EXPECT_EQ(IconWidth(AppIconAt(32)), 32);
    EXPECT_EQ(IconWidth(AppIcon()), 32);
}

} // namespace
} // namespace tarvimo::win32::test
