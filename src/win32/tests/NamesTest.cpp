// Every name of the kit's table through the Win32 window: chosen in the open dialog (a wide
// path), dropped as the output, run; the files land under exactly those names and the short
// form shown opens the same file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

#include "../../app/FormText.h"
#include "../Wide.h"
#include "Harness.h"
#include "kit/Names.h"

namespace tarvimo::win32::test {
namespace {

namespace fs = std::filesystem;
using NamesTest = WindowTest;

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kit::NativePath(folder), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(kit::Name1251(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(NamesTest, ADialogsWidePathReachesTheJobAndTheShortFormOpensTheSameFile) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        const std::string folder = dir.Path() + "job " + std::string(name.label) + "\\";
        ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
        const std::string in = folder + name.text;
        const std::string out = folder + "out " + name.text;
        const std::string data(1500, 'w');
        WriteFile(in, data);
        const bool stored = ReadFile(in) == data;

        dialogAnswers.push_back(in);
        Click(IdSpeedButton1);
        EXPECT_EQ(Text(IdEdit1), in);
        if (!stored) {
            // Wine keeps no lone surrogate: no size, and a run says the input is missing.
            EXPECT_EQ(Text(IdEdit3), "");
            boxes.clear();
            Click(IdButton1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, FormText::InputMissing(in));
            EXPECT_TRUE(Entries(folder).empty());
            continue;
        }
        EXPECT_EQ(Text(IdEdit3), "1.500");
        const std::string shortName = Text(IdEdit7);
        EXPECT_TRUE(std::all_of(shortName.begin(), shortName.end(), [](char c) { return (c & 0x80) == 0; }))
            << shortName;
        EXPECT_EQ(ReadFile(shortName), data);

        SendMessageW(Ctl(IdEdit2), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Wide(out), L"")), 0);
        EXPECT_EQ(Text(IdEdit2), out);
        boxes.clear();
        Click(IdButton1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, FormText::Done);
        std::vector<std::string> expected{name.text, "out " + name.text, "out " + name.text + ".~~~"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(folder), expected);
    }
}

} // namespace
} // namespace tarvimo::win32::test
