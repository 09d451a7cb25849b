// The About box: modal over the main window, its parts, its keys, and where it reopens.
#include <string>

#include "../../app/FormDescription.h"
#include "../../support/Cp1251.h"
#include "../AboutBox.h"
#include "../Wide.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

using AboutBoxTest = WindowTest;

// Gives the text in 1251, as the form holds it, so that it compares with the description once that
// is converted too. The buffer keeps at most 255 characters and cuts a longer text.
std::string TextOf(HWND about, int id) {
    wchar_t buffer[256] = {};
    GetWindowTextW(GetDlgItem(about, id), buffer, 256);
    return Narrow(buffer);
}

// Gives a control's place in its parent's client area, scaled back to 96 dpi as the description
// states it. The result's right and bottom hold the width and height, not the edges. At 144 dpi, a
// left of 30 comes back as 20.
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
    // The checks run in this hook because the click on Button3 does not return until the modal
    // loop has ended.
    aboutShown = [&](HWND about) {
        ++shown;
        EXPECT_TRUE(IsWindowVisible(about));
        EXPECT_FALSE(IsWindowEnabled(Main())); // the main window takes no input meanwhile
        const form::AboutBox& d = form::About();
        wchar_t caption[32] = {};
        GetWindowTextW(about, caption, 32);
        EXPECT_EQ(std::wstring(caption), WideFromUtf8(d.caption));
        RECT client{};
        GetClientRect(about, &client);
        // A client rectangle starts at 0, 0, so its right and bottom are its width and height.
        EXPECT_EQ(client.right, Scale(d.clientWidth, dpi));
        EXPECT_EQ(client.bottom, Scale(d.clientHeight, dpi));
        const LONG_PTR style = GetWindowLongPtrW(about, GWL_STYLE);
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

        // Every label and the button of the description, at its place (from the panel's corner
        // for the parts in it) with its text; the panel and the picture are painted.
        const form::AboutPart* panel = form::FindAboutPart("Panel1");
        ASSERT_NE(panel, nullptr);
        for (const form::AboutPart& part : d.parts) {
            if (part.kind == form::AboutKind::Panel || part.kind == form::AboutKind::Picture) {
                continue;
            }
            SCOPED_TRACE(std::string(part.name));
            HWND ctl = GetDlgItem(about, IdOf(part));
            ASSERT_NE(ctl, nullptr);
            EXPECT_EQ(TextOf(about, IdOf(part)), Cp1251FromUtf8(part.text));
            const RECT at = PlaceAt96(ctl, dpi);
            // GetDlgItem finds direct children only, so a part in the panel is still a child of
            // the box and its place is measured from the box: the panel's corner is added.
            const int left = part.place.left + (part.inPanel ? panel->place.left : 0);
            const int top = part.place.top + (part.inPanel ? panel->place.top : 0);
            EXPECT_EQ(at.left, left);
            EXPECT_EQ(at.top, top);
            // A part described without a width has only its position compared.
            if (part.place.width > 0) {
                EXPECT_EQ(at.right, part.place.width);
                EXPECT_EQ(at.bottom, part.place.height);
            }
            const LONG_PTR partStyle = GetWindowLongPtrW(ctl, GWL_STYLE);
            if (part.kind == form::AboutKind::Button) {
                EXPECT_EQ(partStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            } else {
                // Compared as two truth values, so a label that is centred without being described
                // so fails as well.
                EXPECT_EQ((partStyle & SS_TYPEMASK) == SS_CENTER, part.centredWrapped);
            }
        }
        HWND ok = GetDlgItem(about, IdOKButton);
        EXPECT_EQ(GetFocus(), ok);

        RECT frame{};
        GetWindowRect(about, &frame);
        // Halving whole numbers can shift a centre by one pixel, hence the tolerance.
        EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        // Without this click the modal loop would go on and the click on Button3 would never
        // return.
        SendMessageW(ok, BM_CLICK, 0, 0);
    };
    Click(IdButton3);
    // Proves that the hook ran; otherwise its checks would have been skipped without a failure.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutBoxTest, EscLeavesItOpenEnterClosesItAndItReopensWhereItWasLeft) {
    // Hands the box a key press as a modal dialog loop would, addressed to the control with the
    // focus. True means that the dialog handling took the key, not that the box closed.
    auto key = [](HWND about, WPARAM vk) {
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 1, 0, {}};
        return IsDialogMessageW(about, &msg) != FALSE;
    };
    RECT leftAt{};
    aboutShown = [&](HWND about) {
        EXPECT_TRUE(key(about, VK_ESCAPE));
        EXPECT_TRUE(IsWindowVisible(about)); // no cancel button
        SetWindowPos(about, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The place is read back before Enter closes the box, to be compared when it opens again.
        GetWindowRect(about, &leftAt);
        EXPECT_TRUE(key(about, VK_RETURN)); // the default button
    };
    Click(IdButton3);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_EQ(leftAt.left, 20);

    int shown = 0;
    // A new hook for the second showing; the old one would move the box before its place could be
    // compared.
    aboutShown = [&](HWND about) {
        ++shown;
        RECT r{};
        GetWindowRect(about, &r);
        EXPECT_TRUE(EqualRect(&r, &leftAt));
        // Posted, not sent, so that the hook returns to the modal loop before the box is told to
        // close.
        PostMessageW(about, WM_CLOSE, 0, 0); // the close box
    };
    Click(IdButton3);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(IsWindowVisible(window->AboutHandle()));
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

} // namespace
} // namespace tarvimo::win32::test
