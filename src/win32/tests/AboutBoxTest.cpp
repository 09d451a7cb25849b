// The About box: modal over the main window, its parts, its keys, and where it reopens.
#include <string>

#include "../AboutBox.h"
#include "../Wide.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

using AboutBoxTest = WindowTest;

std::string TextOf(HWND about, int id) {
    wchar_t buffer[256] = {};
    GetWindowTextW(GetDlgItem(about, id), buffer, 256);
    return Narrow(buffer);
}

RECT PlaceAt96(HWND ctl, int dpi) {
    RECT r{};
    GetWindowRect(ctl, &r);
    MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&r), 2);
    return RECT{Unscale(r.left, dpi), Unscale(r.top, dpi), Unscale(r.right - r.left, dpi),
                Unscale(r.bottom - r.top, dpi)};
}

TEST_F(AboutBoxTest, ShowsModallyWithItsPartsAndClosesOnOK) {
    const int dpi = window->Dpi();
    int shown = 0;
    aboutShown = [&](HWND about) {
        ++shown;
        EXPECT_TRUE(IsWindowVisible(about));
        EXPECT_FALSE(IsWindowEnabled(Main())); // the main window takes no input meanwhile
        wchar_t caption[32] = {};
        GetWindowTextW(about, caption, 32);
        EXPECT_STREQ(caption, L"About");
        RECT client{};
        GetClientRect(about, &client);
        EXPECT_EQ(client.right, Scale(298, dpi));
        EXPECT_EQ(client.bottom, Scale(231, dpi));
        const LONG_PTR style = GetWindowLongPtrW(about, GWL_STYLE);
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

        EXPECT_EQ(TextOf(about, IdProductName), "Tarvimo");
        EXPECT_EQ(TextOf(about, IdVersion), Cp("Версия 1.01 от 02.02.1999"));
        EXPECT_EQ(TextOf(about, IdComments),
                  Cp("Программа кодирует-декодирует файлы. поддерживаются методы : UU,  MIME"));
        EXPECT_FALSE(TextOf(about, IdCreditLabel).empty());
        EXPECT_FALSE(TextOf(about, IdAboutLabel1).empty());
        const RECT comments = PlaceAt96(GetDlgItem(about, IdComments), dpi);
        EXPECT_EQ(comments.left, 16);
        EXPECT_EQ(comments.top, 136);
        EXPECT_EQ(comments.right, 265);
        EXPECT_EQ(comments.bottom, 49);
        EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(about, IdComments), GWL_STYLE) & SS_CENTER);

        HWND ok = GetDlgItem(about, IdOKButton);
        const RECT okAt = PlaceAt96(ok, dpi);
        EXPECT_EQ(okAt.left, 119);
        EXPECT_EQ(okAt.top, 204);
        EXPECT_EQ(okAt.right, 75);
        EXPECT_EQ(okAt.bottom, 25);
        EXPECT_EQ(GetWindowLongPtrW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(GetFocus(), ok);

        RECT frame{};
        GetWindowRect(about, &frame);
        EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        SendMessageW(ok, BM_CLICK, 0, 0);
    };
    Click(IdButton3);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutBoxTest, EscLeavesItOpenEnterClosesItAndItReopensWhereItWasLeft) {
    auto key = [](HWND about, WPARAM vk) {
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 1, 0, {}};
        return IsDialogMessageW(about, &msg) != FALSE;
    };
    RECT leftAt{};
    aboutShown = [&](HWND about) {
        EXPECT_TRUE(key(about, VK_ESCAPE));
        EXPECT_TRUE(IsWindowVisible(about)); // no cancel button
        SetWindowPos(about, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(about, &leftAt);
        EXPECT_TRUE(key(about, VK_RETURN)); // the default button
    };
    Click(IdButton3);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_EQ(leftAt.left, 20);

    int shown = 0;
    aboutShown = [&](HWND about) {
        ++shown;
        RECT r{};
        GetWindowRect(about, &r);
        EXPECT_TRUE(EqualRect(&r, &leftAt));
        PostMessageW(about, WM_CLOSE, 0, 0); // the close box
    };
    Click(IdButton3);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

} // namespace
} // namespace tarvimo::win32::test
