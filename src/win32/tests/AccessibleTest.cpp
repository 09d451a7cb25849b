// What a screen reader hears: every control's name as the accessibility layer (MSAA) gives it,
// against the names of the form description; the status line's name after each change.
#include <string>

#include <windows.h>

#include <oleacc.h>

#include "../../app/FormDescription.h"
#include "../AboutBox.h"
#include "../Wide.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

// The name a screen reader reads for the window, as it asks for it; "<none>" when it gets no
// object or no name.
std::wstring AccName(HWND hwnd) {
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&acc))) ||
        acc == nullptr) {
        return L"<none>";
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT got = acc->get_accName(self, &name);
    std::wstring result =
        SUCCEEDED(got) && name != nullptr ? std::wstring(name, SysStringLen(name)) : L"<none>";
    SysFreeString(name);
    acc->Release();
    return result;
}

class AccessibleTest : public WindowTest {
protected:
    void SetUp() override {
        com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (com_) {
            CoUninitialize();
        }
    }

private:
    bool com_ = false;
};

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (const wchar_t ch : text) { // enough for a failure message: Cyrillic shown as escapes
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(ch));
        }
    }
    return out;
}

TEST_F(AccessibleTest, EveryControlOfBothPagesSaysTheNameOfTheDescription) {
    for (const form::Control& c : form::Controls()) {
        SCOPED_TRACE(std::string(c.name));
        HWND ctl = Ctl(IdOf(c));
        ASSERT_NE(ctl, nullptr);
        const std::wstring expected = WideFromUtf8(form::AccessibleName(c));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(AccName(ctl), expected) << Utf8(AccName(ctl));
        if (c.kind == form::Kind::RadioGroup) {
            for (int i = 0; i < 2; ++i) { // the items say their own texts
                EXPECT_EQ(AccName(Ctl(RadioItemId(form::RadioOf(c), i))),
                          WideFromUtf8(c.items[static_cast<std::size_t>(i)]));
            }
        }
    }
}

// Windows names a field after the label just before it when nothing else names it; each label
// stands there, and the twin rows' labels are told apart by the controls' own names.
TEST_F(AccessibleTest, EachLabelIsCreatedJustBeforeTheControlItNames) {
    for (const form::Control& c : form::Controls()) {
        if (c.label.empty()) {
            continue;
        }
        SCOPED_TRACE(std::string(c.name));
        const form::Control* label = form::FindControl(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(GetWindow(Ctl(IdOf(c)), GW_HWNDPREV), Ctl(IdOf(*label)));
    }
}

TEST_F(AccessibleTest, TheStatusLineIsNamedByWhatItShowsAfterEveryChange) {
    HWND status = Ctl(IdStatusBar1);
    EXPECT_EQ(AccName(status), WideFromUtf8(form::Form1().statusAccessibleName));
    const std::string in = dir.Path() + "in.bin";
    WriteFile(in, std::string(3000, 'x'));
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, dir.Path() + "out.uue");
    Click(IdButton1); // encodes, then tells "Готово !" in a box
    ASSERT_FALSE(StatusText().empty());
    EXPECT_EQ(AccName(status), Wide(StatusText()));
    window->SetStatusText("\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5"); // Декодирование
    EXPECT_EQ(AccName(status), L"Декодирование");
}

TEST_F(AccessibleTest, TheAboutBoxPartsSayTheirTexts) {
    bool checked = false;
    aboutShown = [&](HWND about) {
        for (const form::AboutPart& part : form::About().parts) {
            if (part.kind == form::AboutKind::Panel || part.kind == form::AboutKind::Picture) {
                continue; // painted, not windows
            }
            SCOPED_TRACE(std::string(part.name));
            EXPECT_EQ(AccName(GetDlgItem(about, IdOf(part))), WideFromUtf8(part.text));
        }
        checked = true;
        PostMessageW(about, WM_CLOSE, 0, 0);
    };
    Click(IdButton3);
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace tarvimo::win32::test
