// Every name of the kit's table through the window's job: a folder of that name, the output
// name derived from it, the working folder made for it, the info file beside the output, the
// history record, the same-name refusal and the settings that bring the same file back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "../../platform/FileSystem.h"
#include "../../support/Str.h"
#include "Displays.h"
#include "FormText.h"
#include "TestSupport.h"
#include "kit/Names.h"

namespace tarvimo::test {
namespace {

namespace fs = std::filesystem;
const std::string Sep(1, PathDelim);

// Whether the host's file system holds the name: Wine cannot store a lone surrogate.
bool Storable(const std::string& dir, const std::string& text) {
    WriteFile(dir + text, "probe");
    const bool stored = ReadFile(dir + text) == "probe";
    std::error_code ec;
    fs::remove(kit::NativePath(dir + text), ec);
    return stored;
}

// The entries of a folder, by their 1251 names.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kit::NativePath(dir), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(kit::Name1251(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class NamesTest : public FormTest {};

TEST_F(NamesTest, EveryNameGoesThroughTheJobAndItsRecords) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        const std::string data = tmp / ("in " + name.text + Sep);
        const std::string outDir = tmp / Join({"out " + name.text, name.text, ""});
        ForceDirs(data);
        if (!Storable(tmp.Path(), name.text)) {
            // Wine: neither the folder nor a file of the name can be made; a job on it says so
            // and leaves nothing under another name.
            view = FakeView{};
            Start();
            Type(EditId::Edit1, data + name.text);
            Run();
            EXPECT_EQ(view.infos, std::vector<std::string>{FormText::InputMissing(data + name.text)});
            EXPECT_FALSE(platform::FileExists(data + name.text));
            continue;
        }
        ASSERT_TRUE(fs::is_directory(kit::NativePath(data)));
        const std::string input = data + name.text;
        WriteFile(input, "input bytes of " + name.text);

        view = FakeView{};
        Start();
        view.edits[EditId::Edit6] = outDir;
        Type(EditId::Edit1, input);
        EXPECT_EQ(view.edits[EditId::Edit3], SizeDisplay(FileSizeOf(input), {",", "."}));
        Run();
        ASSERT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
        ASSERT_TRUE(view.exceptions.empty()) << view.exceptions.front();

        const std::string output = outDir + name.text + ".!";
        EXPECT_EQ(view.edits[EditId::Edit2], output);
        EXPECT_EQ(Entries(outDir), (std::vector<std::string>{name.text + ".!", name.text + ".!.~~~"}));
        const auto info = ReadFile(output + ".~~~");
        ASSERT_TRUE(info.has_value());
        EXPECT_NE(info->find(std::string(FormText::InputLabel) + input + "\r\n"), std::string::npos);
        EXPECT_NE(info->find(std::string(FormText::OutputLabel) + output + "\r\n"), std::string::npos);
        const auto history = ReadFile(prog + "~History.~~~");
        ASSERT_TRUE(history.has_value());
        EXPECT_NE(history->find(std::string(FormText::InfoFileLabel) + output + ".~~~\r\n"),
                  std::string::npos);
        EXPECT_FALSE(view.edits[EditId::Edit7].empty());

        // Decoded back beside the input, under the name given.
        Type(EditId::Edit1, output);
        Type(EditId::Edit2, data + "back " + name.text);
        view.items[RadioId::RGAction] = 1;
        Run();
        EXPECT_EQ(ReadFile(data + "back " + name.text), "input bytes of " + name.text);
        EXPECT_EQ(Entries(data), Sorted({name.text, "back " + name.text, "back " + name.text + ".~~~"}));
        platform::DeleteFile(prog + "~History.~~~");
    }
}

// Latin and Russian letters fold as before; every other character, escaped or not, is compared
// exactly, so names that differ only there are two files.
TEST_F(NamesTest, TheSameNameRefusalFoldsOnlyLatinAndRussianLetters) {
    const std::string data = tmp / ("data" + Sep);
    ForceDirs(data);
    struct Case {
        const char* in;
        const char* out;
        bool refused;
    };
    const Case cases[] = {
        {"café.bin", "CAFé.BIN", true},   {"café.bin", "CAFÉ.BIN", false}, {"Қазақ.bin", "ҚАЗАҚ.BIN", false},
        {"Қазақ.bin", "ҚАЗАқ.BIN", true}, {"日本.bin", "日本.BIN", true},  {"日本.bin", "中国.bin", false},
        {"ёж 😀.bin", "ЁЖ 😀.BIN", true},   {"ёж 😀.bin", "ЁЖ 🚀.BIN", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " / " + c.out);
        const std::string in = data + Cp(c.in);
        WriteFile(in, "abc");
        view = FakeView{};
        view.confirmAnswers = {true};
        Start();
        Type(EditId::Edit1, in);
        Type(EditId::Edit2, data + Cp(c.out));
        Run();
        EXPECT_EQ(view.errors, c.refused ? std::vector<std::string>{std::string(FormText::SameNames)}
                                         : std::vector<std::string>{});
        EXPECT_EQ(ReadFile(in), "abc");
#ifndef _WIN32 // Windows folds case in its file names too, and then refuses the same file by identity
        EXPECT_EQ(platform::FileExists(data + Cp(c.out)), !c.refused);
        platform::DeleteFile(data + Cp(c.out));
#endif
    }
}

TEST_F(NamesTest, SavedSettingsBringTheSameFilesBack) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        const std::string dir = tmp / (name.text + Sep);
        ForceDirs(dir);
        if (!Storable(dir, name.text))
            continue; // checked by the job above: a name Wine cannot store
        WriteFile(dir + name.text, std::string(2048, 'n'));
        view = FakeView{};
        Start();
        Type(EditId::Edit1, dir + name.text);
        Type(EditId::Edit2, dir + name.text + ".txt");
        view.edits[EditId::Edit5] = dir;
        view.edits[EditId::Edit6] = dir + "out" + Sep;
        ASSERT_TRUE(form->CloseQuery());
        const auto ini = ReadFile(prog + "tarvimo.ini");
        ASSERT_TRUE(ini.has_value());
        EXPECT_NE(ini->find("\r\nNameFileIn=" + dir + name.text + "\r\n"), std::string::npos);

        view = FakeView{};
        Start();
        EXPECT_EQ(view.edits[EditId::Edit1], dir + name.text);
        EXPECT_EQ(view.edits[EditId::Edit3], "2.048"); // the same file, found again
        EXPECT_EQ(view.edits[EditId::Edit5], dir);
        EXPECT_TRUE(platform::DirectoryExists(dir + "out"));
    }
}

} // namespace
} // namespace tarvimo::test
