// The window as the user first sees it: frame, every control's place, size, text and style,
// fonts, the help text and the keyboard order.
#include <array>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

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
    MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&r), 2);
    return RECT{Unscale(r.left, dpi), Unscale(r.top, dpi), Unscale(r.right - r.left, dpi),
                Unscale(r.bottom - r.top, dpi)};
}

std::wstring ClassOf(HWND ctl) {
    wchar_t name[64] = {};
    GetClassNameW(ctl, name, 64);
    return name;
}

struct Expected {
    int id;
    int page;
    int x, y, w, h;
    const wchar_t* cls;
    const char* text; // UTF-8
};

const Expected kControls[] = {
    {IdLabel1, 0, 5, 11, 86, 13, L"Static", "Исходный файл :"},
    {IdEdit1, 0, 96, 7, 377, 21, L"Edit", ""},
    {IdSpeedButton1, 0, 477, 9, 17, 17, L"Button", "..."},
    {IdLabel9, 0, 5, 35, 52, 13, L"Static", "DOS-имя :"},
    {IdEdit7, 0, 64, 32, 273, 21, L"Edit", ""},
    {IdLabel3, 0, 340, 35, 51, 13, L"Static", "Размер = "},
    {IdEdit3, 0, 392, 31, 81, 21, L"Edit", ""},
    {IdLabel4, 0, 476, 35, 13, 13, L"Static", "Кб"},
    {IdLabel2, 0, 5, 67, 88, 13, L"Static", "Выходной файл : "},
    {IdEdit2, 0, 96, 63, 377, 21, L"Edit", ""},
    {IdSpeedButton2, 0, 477, 65, 17, 17, L"Button", "..."},
    {IdLabel10, 0, 5, 91, 52, 13, L"Static", "DOS-имя :"},
    {IdEdit8, 0, 64, 88, 273, 21, L"Edit", ""},
    {IdLabel5, 0, 340, 91, 51, 13, L"Static", "Размер = "},
    {IdEdit4, 0, 392, 87, 81, 21, L"Edit", ""},
    {IdLabel6, 0, 476, 91, 13, 13, L"Static", "Кб"},
    {IdRGAction, 0, 8, 128, 161, 70, L"Button", "Действие : "},
    {IdRGMethod, 0, 184, 128, 161, 70, L"Button", "Метод : "},
    {IdButton1, 0, 8, 208, 97, 25, L"Button", "Выполнить"},
    {IdButton3, 0, 456, 208, 33, 25, L"Button", "?"},
    {IdLabel7, 1, 8, 12, 163, 13, L"Static", "Каталог для исходных файлов : "},
    {IdEdit5, 1, 176, 8, 305, 21, L"Edit", nullptr},
    {IdLabel8, 1, 8, 44, 165, 13, L"Static", "Каталог для выходных файлов : "},
    {IdEdit6, 1, 176, 40, 305, 21, L"Edit", nullptr},
    {IdCheckBox1, 1, 8, 72, 473, 17, L"Button", "Вести \"историю\" процессов"},
    {IdCheckBox2, 1, 8, 96, 473, 17, L"Button", "Сопроводительная информация к выходным файлам"},
    {IdCheckBox3, 1, 80, 112, 401, 17, L"Button", "Размещать в местоположении выходного файла"},
    {IdMemo1, 1, 184, 144, 305, 89, L"Edit", nullptr},
    {IdButton2, 1, 8, 192, 161, 25, L"Button", "Настройки по умолчанию"},
};

TEST_F(LayoutTest, WindowIsFixedSizeCentredWithCaptionSystemMenuAndMinimiseOnly) {
    const int dpi = window->Dpi();
    wchar_t caption[64] = {};
    GetWindowTextW(Main(), caption, 64);
    EXPECT_STREQ(caption, L"Tarvimo");

    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, Scale(510, dpi));
    EXPECT_EQ(client.bottom, Scale(291, dpi));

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
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(LayoutTest, NotebookPagesAndStatusLineSitWhereTheyShould) {
    const int dpi = window->Dpi();
    const RECT tabs = PlaceAt96(Ctl(IdTN1), dpi);
    EXPECT_EQ((std::array{tabs.left, tabs.top, tabs.right, tabs.bottom}),
              (std::array<LONG, 4>{0, 0, 510, 272}));
    for (int page = 0; page < 2; ++page) {
        const RECT area = PlaceAt96(window->Page(page), dpi);
        EXPECT_EQ(area.left, 4);
        EXPECT_EQ(area.top, 24);
    }
    HWND status = Ctl(IdStatusBar1);
    const RECT bar = PlaceAt96(status, dpi);
    EXPECT_EQ((std::array{bar.left, bar.top, bar.right, bar.bottom}), (std::array<LONG, 4>{0, 272, 510, 19}));
    EXPECT_TRUE(SendMessageW(status, SB_ISSIMPLE, 0, 0));
    EXPECT_FALSE(GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(StatusText(), "");

    HWND notebook = Ctl(IdTN1);
    ASSERT_EQ(SendMessageW(notebook, TCM_GETITEMCOUNT, 0, 0), 2);
    const char* names[] = {"Процесс", "Настройка"};
    for (int page = 0; page < 2; ++page) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(notebook, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(Narrow(text), Cp(names[page]));
    }
}

TEST_F(LayoutTest, EveryControlHasItsPlaceSizeAndText) {
    const int dpi = window->Dpi();
    for (const Expected& e : kControls) {
        SCOPED_TRACE("control " + std::to_string(e.id));
        HWND ctl = Ctl(e.id);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(GetParent(ctl), window->Page(e.page));
        EXPECT_EQ(ClassOf(ctl), e.cls);
        const RECT at = PlaceAt96(ctl, dpi);
        EXPECT_EQ((std::array{at.left, at.top, at.right, at.bottom}),
                  (std::array<LONG, 4>{e.x, e.y, e.w, e.h}));
        if (e.text != nullptr && e.id != IdEdit1 && e.id != IdEdit2) {
            EXPECT_EQ(Text(e.id), Cp(e.text));
        }
    }
}

TEST_F(LayoutTest, RadioGroupsHoldTwoItemsWithTheDefaultChoices) {
    struct Group {
        int id;
        const char* items[2];
        int selected;
    };
    const Group groups[] = {
        {IdRGAction, {"Кодировать", "ДеКодировать"}, 0},
        {IdRGMethod, {"UU  (Encode/Decode)", "MIME"}, 1},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(GetWindowLongPtrW(Ctl(g.id), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
        for (int i = 0; i < 2; ++i) {
            HWND item = Ctl(g.id + 1 + i);
            EXPECT_EQ(GetWindowLongPtrW(item, GWL_STYLE) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
            EXPECT_EQ(Text(g.id + 1 + i), Cp(g.items[i]));
            EXPECT_EQ(Checked(g.id + 1 + i), i == g.selected);
            // Every item lies inside its group's frame.
            RECT box{}, r{};
            GetWindowRect(Ctl(g.id), &box);
            GetWindowRect(item, &r);
            RECT both{};
            IntersectRect(&both, &box, &r);
            EXPECT_TRUE(EqualRect(&both, &r));
        }
    }
    for (int id : {IdCheckBox1, IdCheckBox2, IdCheckBox3}) {
        EXPECT_EQ(GetWindowLongPtrW(Ctl(id), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    }
}

TEST_F(LayoutTest, DisplaysAreReadOnlyAndSkippedByTabAndNoButtonIsDefault) {
    for (int id : {IdEdit3, IdEdit4, IdEdit7, IdEdit8}) {
        const LONG_PTR style = GetWindowLongPtrW(Ctl(id), GWL_STYLE);
        EXPECT_TRUE(style & ES_READONLY) << id;
        EXPECT_FALSE(style & WS_TABSTOP) << id;
    }
    for (int id : {IdEdit1, IdEdit2, IdEdit5, IdEdit6}) {
        EXPECT_FALSE(GetWindowLongPtrW(Ctl(id), GWL_STYLE) & ES_READONLY) << id;
    }
    for (int id : {IdSpeedButton1, IdSpeedButton2}) {
        EXPECT_FALSE(GetWindowLongPtrW(Ctl(id), GWL_STYLE) & WS_TABSTOP) << id;
    }
    for (int id : {IdButton1, IdButton2, IdButton3, IdSpeedButton1, IdSpeedButton2}) {
        EXPECT_EQ(GetWindowLongPtrW(Ctl(id), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << id;
    }
    const LONG_PTR memo = GetWindowLongPtrW(Ctl(IdMemo1), GWL_STYLE);
    for (LONG_PTR bit : {ES_MULTILINE, ES_READONLY, ES_CENTER, WS_VSCROLL}) {
        EXPECT_EQ(memo & bit, bit);
    }
    EXPECT_FALSE(memo & WS_HSCROLL);
    EXPECT_FALSE(memo & ES_AUTOHSCROLL); // long lines wrap
}

TEST_F(LayoutTest, FontsAreMsSansSerifEightPointWithUnderlinedAndBoldExceptions) {
    const LONG height = -MulDiv(8, window->Dpi(), 72);
    auto fontOf = [&](int id) {
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(SendMessageW(Ctl(id), WM_GETFONT, 0, 0));
        EXPECT_NE(font, nullptr) << id;
        GetObjectW(font, sizeof lf, &lf);
        return lf;
    };
    for (const Expected& e : kControls) {
        const LOGFONTW lf = fontOf(e.id);
        EXPECT_STREQ(lf.lfFaceName, L"MS Sans Serif") << e.id;
        EXPECT_EQ(lf.lfHeight, height) << e.id;
        const bool underlined = e.id == IdLabel1 || e.id == IdLabel2;
        const bool bold = e.id == IdSpeedButton1 || e.id == IdSpeedButton2;
        EXPECT_EQ(lf.lfUnderline != 0, underlined) << e.id;
        EXPECT_EQ(lf.lfWeight, bold ? FW_BOLD : FW_NORMAL) << e.id;
    }
    EXPECT_STREQ(fontOf(IdTN1).lfFaceName, L"MS Sans Serif");
}

TEST_F(LayoutTest, MemoHoldsTheFortyEightHelpLinesByteForByte) {
    // Lengths in Windows-1251 bytes, line by line; trailing blanks count.
    const std::array<std::size_t, 48> lengths = {
        40, 31, 20, 0,  36, 48, 43, 12, 49, 45, 26, 0, 27, 0,  36, 33, 40, 42, 33, 44, 49, 34, 47, 27,
        39, 49, 5,  38, 47, 3,  26, 41, 39, 47, 6,  0, 55, 43, 14, 0,  17, 0,  37, 27, 18, 23, 30, 0};
    const std::string text = Text(IdMemo1);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
        lines.push_back(text.substr(start, at - start));
    }
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 48u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1 << ": " << Utf8From1251(lines[i]);
    }
    EXPECT_EQ(lines[0], Cp("Программа позволяет конвертировать файлы"));
    EXPECT_EQ(lines[2], std::string(20, '='));
    EXPECT_EQ(lines[12], std::string(27, '-'));
    EXPECT_EQ(lines[40], std::string(17, '*'));
    EXPECT_EQ(lines[46], Cp("прибавляется расширение   \".!\""));
    // "СheckBox" in lines 7 and 19 begins with the Cyrillic Es; line 22 is Latin.
    EXPECT_NE(lines[6].find("\xD1heckBox"), std::string::npos);
    EXPECT_EQ(lines[18].rfind("\xD1heckBox", 0), 0u);
    EXPECT_NE(lines[21].find("Checkbox "), std::string::npos);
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
    for (int i = 0; i < 12; ++i) {
        at = GetNextDlgTabItem(main, at, FALSE);
        visited.push_back(at);
        if (at == start) {
            break;
        }
    }
    return visited;
}

TEST_F(LayoutTest, TabVisitsTheFocusableControlsOfTheShownPageInOrder) {
    HWND tabs = Ctl(IdTN1);
    const std::vector<HWND> process = {Ctl(IdEdit1),
                                       Ctl(IdEdit2),
                                       Ctl(RadioItemId(RadioId::RGAction, 0)),
                                       Ctl(RadioItemId(RadioId::RGMethod, 1)),
                                       Ctl(IdButton1),
                                       Ctl(IdButton3),
                                       tabs};
    EXPECT_EQ(TabCycle(Main(), tabs), process);

    // The keys themselves, through the message loop's dialog manager.
    SetFocus(tabs);
    for (HWND expected : process) {
        EXPECT_TRUE(Key(VK_TAB));
        EXPECT_EQ(GetFocus(), expected);
    }

    ClickTab(1);
    ASSERT_EQ(window->PageIndex(), 1);
    const std::vector<HWND> settings = {Ctl(IdEdit5),     Ctl(IdEdit6),     Ctl(IdButton2), Ctl(IdCheckBox1),
                                        Ctl(IdCheckBox2), Ctl(IdCheckBox3), Ctl(IdMemo1),   tabs};
    EXPECT_EQ(TabCycle(Main(), tabs), settings);
    SetFocus(tabs);
    for (HWND expected : settings) {
        EXPECT_TRUE(Key(VK_TAB));
        EXPECT_EQ(GetFocus(), expected); // the read-only memo lets Tab go on
    }
}

TEST_F(LayoutTest, TabEntersARadioGroupAtItsCheckedItem) {
    Click(RadioItemId(RadioId::RGMethod, 0));
    EXPECT_EQ(GetNextDlgTabItem(Main(), Ctl(RadioItemId(RadioId::RGAction, 0)), FALSE),
              Ctl(RadioItemId(RadioId::RGMethod, 0)));
    window->SetItemIndex(RadioId::RGAction, -1);
    EXPECT_EQ(GetNextDlgTabItem(Main(), Ctl(IdEdit2), FALSE), Ctl(RadioItemId(RadioId::RGAction, 0)));
}

} // namespace
} // namespace tarvimo::win32::test
