// A file handed on the command line (a drop on the icon, "Send To", "Open with"): the first
// argument of the wide command line, whatever its characters, reaches the window exactly as a
// drop of that file onto the input field does.
#include <string>

#include <windows.h>

#include "../../app/FormText.h"
#include "../CommandLine.h"
#include "../Wide.h"
#include "Harness.h"
#include "kit/Names.h"

namespace tarvimo::win32::test {
namespace {

using HandedFileTest = WindowTest;

std::wstring Quoted(const std::wstring& s) {
    return L"\"" + s + L"\"";
}

TEST(HandedFile, TheFirstArgumentIsTakenAsAFullPath) {
    const std::wstring exe = Quoted(L"C:\\Program Files\\Tarvimo\\tarvimo.exe");
    EXPECT_EQ(HandedFile(exe.c_str()), std::nullopt);
    EXPECT_EQ(HandedFile((exe + L" ").c_str()), std::nullopt);
    EXPECT_EQ(HandedFile((exe + L" " + Quoted(L"C:\\My files\\a b.uue")).c_str()), "C:\\My files\\a b.uue");
    EXPECT_EQ(HandedFile((exe + L" C:\\first.txt " + Quoted(L"C:\\second one.txt") + L" C:\\third").c_str()),
              "C:\\first.txt");
    // A name typed in a console is relative to its folder.
    wchar_t cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, cwd), 0u);
    std::wstring folder = cwd;
    if (folder.back() != L'\\')
        folder += L'\\';
    EXPECT_EQ(HandedFile((exe + L" a.uue").c_str()), Narrow(folder + L"a.uue"));
}

TEST_F(HandedFileTest, AHandedPathReachesTheJobAsADropDoes) {
    const std::wstring exe = Quoted(L"C:\\Tarvimo\\tarvimo.exe");
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        const std::string in = dir.Path() + "handed " + name.text;
        // The shell's own spelling: UTF-16, lone surrogates included.
        const auto handed = HandedFile((exe + L" " + Quoted(Wide(in)) + L" C:\\ignored").c_str());
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(*handed, in);
        WriteFile(in, std::string(1500, 'h'));
        if (ReadFile(in) != std::string(1500, 'h'))
            continue; // Wine keeps no lone surrogate: the dialog's test covers that refusal

        SendMessageW(Ctl(IdEdit1), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Wide(in), L"")), 0);
        const std::string droppedSize = Text(IdEdit3);
        const std::string droppedShort = Text(IdEdit7);
        Type(EditId::Edit1, "");
        ASSERT_EQ(Text(IdEdit3), "");

        window->OpenHandedFile(*handed);
        EXPECT_EQ(Text(IdEdit1), in);
        EXPECT_EQ(Text(IdEdit3), "1.500");
        EXPECT_EQ(Text(IdEdit3), droppedSize);
        EXPECT_EQ(Text(IdEdit7), droppedShort);
        EXPECT_TRUE(boxes.empty()) << "a handed file asks nothing";

        // And it runs: the output goes into the working folder under the input's name.
        Type(EditId::Edit2, "");
        Click(IdButton1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, FormText::Done);
        const std::string out = Text(IdEdit2);
        EXPECT_EQ(out.substr(out.size() - name.text.size() - 2), name.text + ".!");
        EXPECT_TRUE(Exists(out));
        boxes.clear();
    }
}

} // namespace
} // namespace tarvimo::win32::test
