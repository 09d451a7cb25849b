// Start-up, the settings file and the three occasions on which it is written.
#include <gtest/gtest.h>

#include "../../platform/FileSystem.h"
#include "../../support/Exceptions.h"
#include "Displays.h"
#include "TestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvimo::test {
namespace {

// A string rather than a char, so that a literal such as "out2" + Sep joins the two.
const std::string Sep(1, PathDelim);

// The constructor only works out paths and leaves Start to each test, because a settings file, a
// preset view or a changed environment has to be in place before the form is created.
class SettingsTest : public FormTest {
protected:
    SettingsTest() {
        ini = prog + "tarvimo.ini";
        inDir = prog + "IN" + Sep;
        outDir = prog + "OUT" + Sep;
    }

    // The whole text the form writes when no file was there before, with CR LF line ends and the
    // values exactly as passed, spaces included. The any argument has to bring its own line ends.
    [[nodiscard]] std::string SavedFile(const std::string& fileIn, const std::string& fileOut,
                                        const std::string& dirIn, const std::string& dirOut,
                                        const std::string& any) const {
        return "[FILES]\r\nNameFileIn=" + fileIn + "\r\nNameFileOut=" + fileOut +
               "\r\n[DIR]\r\nNameDirIn=" + dirIn + "\r\nNameDirOut=" + dirOut + "\r\n[ANY]\r\n" + any;
    }
    static constexpr const char* DefaultAny = "Action=0\r\nMethod=1\r\nHistory=1\r\nInfo=1\r\nDirInfo=1\r\n";

    std::string ini;
    std::string inDir;
    std::string outDir;
};

TEST_F(SettingsTest, FirstStartShowsTheDefaultsAndWritesNothing) {
    // The view is preset to the opposite of the defaults, so the values checked below can only
    // have come from the start itself.
    view.items = {{RadioId::RGAction, 1}, {RadioId::RGMethod, 0}};
    view.checks = {{CheckId::CheckBox1, false}, {CheckId::CheckBox2, false}, {CheckId::CheckBox3, false}};
    view.page = 1;
    Start();
    for (EditId id :
         {EditId::Edit1, EditId::Edit2, EditId::Edit3, EditId::Edit4, EditId::Edit7, EditId::Edit8}) {
        EXPECT_EQ(view.edits[id], "") << static_cast<int>(id);
    }
    EXPECT_EQ(view.edits[EditId::Edit5], inDir);
    EXPECT_EQ(view.edits[EditId::Edit6], outDir);
    EXPECT_EQ(form->ProgramDir, prog);
    EXPECT_EQ(view.items[RadioId::RGAction], 0);
    EXPECT_EQ(view.items[RadioId::RGMethod], 1);
    EXPECT_TRUE(view.checks[CheckId::CheckBox1] && view.checks[CheckId::CheckBox2] &&
                view.checks[CheckId::CheckBox3]);
    EXPECT_EQ(view.page, 0);
    // Start-up makes the two default directories but no settings file; that file waits for a
    // close, a reset or a return to the first page.
    EXPECT_TRUE(platform::DirectoryExists(inDir));
    EXPECT_TRUE(platform::DirectoryExists(outDir));
    EXPECT_FALSE(platform::FileExists(ini));
    EXPECT_TRUE(view.exceptions.empty());
}

TEST_F(SettingsTest, ProgramDirectoryGainsItsSeparator) {
    env.programDir = prog.substr(0, prog.size() - 1);
    Start();
    EXPECT_EQ(form->ProgramDir, prog);
}

TEST_F(SettingsTest, CloseWritesAllNineKeysWithTheFieldsAsTheyStand) {
    Start();
    Type(EditId::Edit1, "  in file ");
    Type(EditId::Edit2, Cp("вывод.txt"));
    // This field is set behind the form's back, without UserEdited, and its text still reaches the
    // file: saving reads the fields of the view and does not trim them.
    view.edits[EditId::Edit5] = " " + inDir;
    view.items[RadioId::RGAction] = 1;
    view.checks[CheckId::CheckBox2] = false;
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(ReadFile(ini), SavedFile("  in file ", Cp("вывод.txt"), " " + inDir, outDir,
                                       "Action=1\r\nMethod=1\r\nHistory=1\r\nInfo=0\r\nDirInfo=1\r\n"));
}

TEST_F(SettingsTest, SavedSettingsComeBackAtTheNextStart) {
    WriteFile(prog + "remembered.bin", std::string(2048, 'r'));
    Start();
    Type(EditId::Edit1, prog + "remembered.bin");
    Type(EditId::Edit2, prog + "gone.txt");
    view.edits[EditId::Edit6] = tmp / ("out2" + Sep);
    view.items[RadioId::RGMethod] = 0;
    view.checks[CheckId::CheckBox1] = false;
    ASSERT_TRUE(form->CloseQuery());

    // Assigning a blank view keeps the same object but wipes its fields, so what the second form
    // shows must come from the file just saved.
    view = FakeView{};
    Start();
    EXPECT_EQ(view.edits[EditId::Edit1], prog + "remembered.bin");
    // 2048 bytes show as 2.048, the size over 1000 with three decimals; the reset test below shows
    // 0.005 for five bytes.
    EXPECT_EQ(view.edits[EditId::Edit3], "2.048");
    EXPECT_FALSE(view.edits[EditId::Edit7].empty());
    EXPECT_EQ(view.edits[EditId::Edit2], prog + "gone.txt");
    // A remembered output that does not exist keeps its name, while its details stay blank.
    EXPECT_EQ(view.edits[EditId::Edit4], "");
    EXPECT_EQ(view.edits[EditId::Edit8], "");
    EXPECT_EQ(form->NameFileIn, prog + "remembered.bin");
    EXPECT_EQ(form->OD1FileName, prog + "remembered.bin");
    EXPECT_EQ(form->SD1FileName, prog + "gone.txt");
    EXPECT_EQ(view.edits[EditId::Edit6], tmp / ("out2" + Sep));
    EXPECT_TRUE(platform::DirectoryExists(tmp / "out2"));
    EXPECT_EQ(view.items[RadioId::RGMethod], 0);
    EXPECT_FALSE(view.checks[CheckId::CheckBox1]);
}

TEST_F(SettingsTest, NumbersAreClampedAndBooleansReadAsNumbers) {
    struct Case {
        std::string action;
        std::string method;
        std::string history;
        int expectedAction;
        int expectedMethod;
        bool expectedHistory;
    };
    // A whole number outside the range is pulled to its nearer end: -3 becomes -1 and 7 becomes 1,
    // while -1 is itself allowed. Text that is no whole number, such as x or an empty value, gives
    // the default. For the boolean, 0 is false and other numbers, 2 and -1 here, are true.
    const Case cases[] = {
        {"1", "0", "0", 1, 0, false}, {"-3", "7", "2", -1, 1, true},  {"-1", "-1", "word", -1, -1, true},
        {"", "", "", 0, 1, true},     {"x", "1.0", "-1", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action + "/" + c.method + "/" + c.history);
        WriteFile(ini, "[ANY]\r\nAction=" + c.action + "\r\nMethod=" + c.method + "\r\nHistory=" + c.history +
                           "\r\n");
        view = FakeView{};
        Start();
        EXPECT_EQ(view.items[RadioId::RGAction], c.expectedAction);
        EXPECT_EQ(view.items[RadioId::RGMethod], c.expectedMethod);
        EXPECT_EQ(view.checks[CheckId::CheckBox1], c.expectedHistory);
        ASSERT_TRUE(form->CloseQuery());
        const std::string any = "Action=" + std::to_string(c.expectedAction) +
                                "\r\nMethod=" + std::to_string(c.expectedMethod) +
                                "\r\nHistory=" + (c.expectedHistory ? "1" : "0");
        EXPECT_NE(ReadFile(ini)->find(any), std::string::npos) << *ReadFile(ini);
    }
}

TEST_F(SettingsTest, EmptyDirectoryValueStaysEmptyAndCreatesNothing) {
    // Present but empty differs from missing: the empty name is kept as it is and no directory is
    // made for it, not even the default one.
    WriteFile(ini, "[DIR]\r\nNameDirIn=\r\n");
    Start();
    EXPECT_EQ(view.edits[EditId::Edit5], "");
    EXPECT_EQ(form->NameDirIn, "");
    EXPECT_FALSE(platform::DirectoryExists(inDir));
    EXPECT_EQ(view.edits[EditId::Edit6], outDir); // the key is missing: its default
    EXPECT_TRUE(platform::DirectoryExists(outDir));
}

TEST_F(SettingsTest, HandWrittenFileIsReadAndItsOtherLinesKept) {
    const std::string text =
        "; kept\r\n[files]\r\n namefilein = " + Cp("С:\\Данные\\файл.bin") + " \r\n[Window]\r\nLeft=10\r\n";
    WriteFile(ini, text);
    Start();
    EXPECT_EQ(view.edits[EditId::Edit1], Cp("С:\\Данные\\файл.bin"));
    ASSERT_TRUE(form->CloseQuery());
    // Saving edits the old text in place: the key's line is rewritten in the program's spelling,
    // the heading [files] stays as typed, the missing NameFileOut goes in at the end of that
    // section, and the sections not there yet are added after the last one.
    EXPECT_EQ(ReadFile(ini), "; kept\r\n[files]\r\nNameFileIn=" + Cp("С:\\Данные\\файл.bin") +
                                 "\r\nNameFileOut=\r\n[Window]\r\nLeft=10\r\n[DIR]\r\nNameDirIn=" + inDir +
                                 "\r\nNameDirOut=" + outDir + "\r\n[ANY]\r\n" + DefaultAny);
}

TEST_F(SettingsTest, PageChangesSaveOnlyOnTheWayBackToTheFirstPage) {
    Start();
    ASSERT_TRUE(form->PageChanging(1));
    EXPECT_FALSE(platform::FileExists(ini));

    const std::string newIn = tmp / Join({"work", "in", ""});
    view.edits[EditId::Edit5] = "  " + newIn;
    view.edits[EditId::Edit6] = tmp / Join({"work", "out", ""}) + "  ";
    ASSERT_TRUE(form->PageChanging(0));
    // The directories are made under the trimmed names; the file keeps the texts as typed.
    EXPECT_TRUE(platform::DirectoryExists(newIn));
    EXPECT_TRUE(platform::DirectoryExists(tmp / Join({"work", "out"})));
    EXPECT_EQ(ReadFile(ini),
              SavedFile("", "", "  " + newIn, tmp / Join({"work", "out", ""}) + "  ", DefaultAny));
    EXPECT_EQ(form->NameDirIn, "  " + newIn);
}

TEST_F(SettingsTest, ResetPutsTheDefaultsBackAndSavesAtOnce) {
    WriteFile(prog + "f.bin", "12345");
    // These values differ from the defaults and the named file exists, so the reset has something
    // to change in the fields checked below.
    WriteFile(ini, SavedFile(prog + "f.bin", prog + "f.bin", tmp / "x", tmp / "y",
                             "Action=1\r\nMethod=0\r\nHistory=0\r\nInfo=0\r\nDirInfo=0\r\n"));
    Start();
    ASSERT_EQ(view.edits[EditId::Edit3], "0.005");
    ASSERT_FALSE(view.edits[EditId::Edit8].empty());
    // With the old file gone, the one compared at the end must have been written by the reset.
    platform::DeleteFile(ini);
    ASSERT_TRUE(platform::DirectoryExists(tmp / "x"));
    form->Clicked(ButtonId::Button2);

    for (EditId id :
         {EditId::Edit1, EditId::Edit2, EditId::Edit3, EditId::Edit4, EditId::Edit7, EditId::Edit8}) {
        EXPECT_EQ(view.edits[id], "") << static_cast<int>(id);
    }
    EXPECT_EQ(form->NameFileIn, "");
    EXPECT_EQ(view.edits[EditId::Edit5], inDir);
    EXPECT_EQ(view.edits[EditId::Edit6], outDir);
    EXPECT_EQ(view.items[RadioId::RGAction], 0);
    EXPECT_EQ(view.items[RadioId::RGMethod], 1);
    EXPECT_TRUE(view.checks[CheckId::CheckBox1] && view.checks[CheckId::CheckBox2] &&
                view.checks[CheckId::CheckBox3]);
    EXPECT_EQ(ReadFile(ini), SavedFile("", "", inDir, outDir, DefaultAny));
    EXPECT_FALSE(platform::DirectoryExists(inDir)); // made at the next return to the first page
}

// A program kept in a place it may not write to must still be closable.
TEST_F(SettingsTest, FailedSaveOnCloseIsShownAndTheWindowClosesAllTheSame) {
    ForceDirs(ini + Sep); // a directory where the file should be
    Start();
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Unable to write to " + ini + "."});
    EXPECT_TRUE(platform::DirectoryExists(ini));
}

TEST_F(SettingsTest, FailedSaveOnTheWayBackKeepsTheSettingsPage) {
    WriteFile(ini, "[ANY]\r\nMethod=0\r\n");
    // The hook is set before Start, which hands env to the form. Its own message, Disk full, does
    // not reach the user; the form shows its text with the file's name instead.
    env.writeSettings = [](const std::string&, const std::string&) { throw EInOutError("Disk full"); };
    Start();
    EXPECT_FALSE(form->PageChanging(0));
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Unable to write to " + ini + "."});
    // The reset saves as well, so it fails too and adds a second error, yet the fields do change.
    form->Clicked(ButtonId::Button2);
    EXPECT_EQ(view.exceptions.size(), 2U);
    EXPECT_EQ(view.items[RadioId::RGMethod], 1); // the window shows the defaults all the same
    EXPECT_EQ(ReadFile(ini), "[ANY]\r\nMethod=0\r\n");
}

#ifndef _WIN32
// Permissions do not bind the superuser, so the save runs in a child process that has given up
// its rights (or never had them).
TEST_F(SettingsTest, ReadOnlyFolderKeepsTheOldFileWhole) {
    const std::string old = "; by hand\r\n[ANY]\r\nMethod=0\r\n";
    WriteFile(ini, old);
    Start();
    // Without write permission on the folder no file can be created, replaced or renamed in it,
    // though the existing one can still be read.
    ASSERT_EQ(::chmod(prog.c_str(), 0555), 0);
    // The child works on its own copy of the form and view, so the errors it records are not seen
    // by the parent; only its exit status comes back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Status 77 is kept apart from 0 and 1, so that the parent can tell a child that could not
        // drop its rights from one whose check failed.
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            ::_exit(77);
        }
        const bool closes = form->CloseQuery();
        const bool shown = view.exceptions == std::vector<std::string>{"Unable to write to " + ini + "."};
        ::_exit(closes && shown ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(prog.c_str(), 0755);
    // The folder was made writable again before these checks, so a failing one does not leave it
    // read-only.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "cannot give up the superuser's rights here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "the save did not fail with the error box, or the window stayed open";
    EXPECT_EQ(ReadFile(ini), old);
}
#endif

} // namespace
} // namespace tarvimo::test
