// The live refresh of the file fields, the browse buttons, dropped files and the About box.
#include <gtest/gtest.h>

#include "../../platform/FileSystem.h"
#include "TestSupport.h"

namespace tarvimo::test {
namespace {

const std::string Sep(1, PathDelim);

// Provides a directory with a file of 0 bytes and one of 1234567 bytes. Each test calls Start
// itself, which leaves it room to change the environment or write a settings file beforehand.
class FieldsTest : public FormTest {
protected:
    FieldsTest() {
        data = tmp / ("data" + Sep);
        ForceDirs(data);
        WriteFile(data + "empty.bin", "");
        WriteFile(data + "big.bin", std::string(1234567, 'b'));
    }
    std::string data;
};

TEST_F(FieldsTest, TypingRefreshesSizeAndDosNameOfEitherField) {
    struct Case {
        const char* name;
        std::string text;
        std::string size;
        bool dosName;
    };
    // A directory has a short name but no size, and a path that leads nowhere has neither. The
    // blank before the name is not trimmed away, so that path leads nowhere too.
    const Case cases[] = {
        {"empty", "", "", false},
        {"empty file", data + "empty.bin", "0.000", true},
        {"large file", data + "big.bin", "1,234.567", true},
        {"directory", tmp / "data", "", true},
        {"nothing there", data + "big.bin2", "", false},
        {"blank before the name", " " + data + "big.bin", "", false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields get the same text because each has its own pair of displays: Edit1 drives
        // Edit3 and Edit7, Edit2 drives Edit4 and Edit8.
        Type(EditId::Edit1, c.text);
        Type(EditId::Edit2, c.text);
        EXPECT_EQ(view.edits[EditId::Edit3], c.size);
        EXPECT_EQ(view.edits[EditId::Edit4], c.size);
        EXPECT_EQ(view.edits[EditId::Edit7].empty(), !c.dosName);
        EXPECT_EQ(view.edits[EditId::Edit8].empty(), !c.dosName);
        // The directory case is left out here, having no size to compare.
        if (c.dosName && !c.size.empty()) {
            // The short form names the same file.
            EXPECT_EQ(FileSizeOf(view.edits[EditId::Edit7]), FileSizeOf(c.text));
        }
    }
    // Typing reaches neither name: only a run or a save takes the fields.
    EXPECT_EQ(form->NameFileIn, "");
    EXPECT_EQ(form->NameFileOut, "");
}

TEST_F(FieldsTest, SizeUsesTheLocalesSeparators) {
    // Fixed separators keep the expected text independent of the machine's locale.
    env.separators = [] { return platform::NumberSeparators{"\xA0", ","}; };
    Start();
    Type(EditId::Edit1, data + "big.bin");
    EXPECT_EQ(view.edits[EditId::Edit3], "1\xA0"
                                         "234,567");
}

TEST_F(FieldsTest, BrowseStartsInTheFieldsDirectoryOrTheWorkingOne) {
    struct Case {
        const char* name;
        std::string text;
        std::string initialDir; // empty: the working directory
    };
    std::vector<Case> cases = {
        {"full path", data + "in.bin", data},
        {"bare name", "in.bin", ""},
        {"empty field", "", ""},
    };
#ifdef _WIN32
    // The directory part of "D:in.bin" is the bare drive, and the dialog must get it without an
    // added separator.
    cases.push_back({"drive and name", "D:in.bin", "D:"});
#endif
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that entries 0 and 1 below belong to this case's two clicks.
        view.dialogs.clear();
        // One cancelled answer for each of the two buttons.
        view.dialogAnswers = {std::nullopt, std::nullopt};
        Type(EditId::Edit1, c.text);
        Type(EditId::Edit2, c.text);
        form->Clicked(ButtonId::SpeedButton1);
        form->Clicked(ButtonId::SpeedButton2);
        ASSERT_EQ(view.dialogs.size(), 2U);
        EXPECT_EQ(view.dialogs[0].id, DialogId::OD1);
        // Text without a directory part falls back to the working directory, IN for the open
        // dialog and OUT for the save dialog.
        EXPECT_EQ(view.dialogs[0].initialDir, c.initialDir.empty() ? prog + "IN" + Sep : c.initialDir);
        EXPECT_EQ(view.dialogs[1].id, DialogId::SD1);
        EXPECT_EQ(view.dialogs[1].initialDir, c.initialDir.empty() ? prog + "OUT" + Sep : c.initialDir);
        // A cancelled dialog changes nothing.
        EXPECT_EQ(view.edits[EditId::Edit1], c.text);
        EXPECT_EQ(form->NameFileIn, "");
    }
}

TEST_F(FieldsTest, ChosenFileFillsTheFieldAndIsOfferedNextTime) {
    // Written before Start, so the first dialog has a stored name to offer. The test never creates
    // old.bin: the name is offered although no such file exists.
    WriteFile(prog + "tarvimo.ini", "[FILES]\r\nNameFileIn=" + data + "old.bin\r\n");
    Start();
    // The first click picks a file and the second is cancelled.
    view.dialogAnswers = {data + "big.bin", std::nullopt};
    form->Clicked(ButtonId::SpeedButton1);
    ASSERT_EQ(view.dialogs.size(), 1U);
    EXPECT_EQ(view.dialogs[0].fileName, data + "old.bin");
    EXPECT_EQ(view.edits[EditId::Edit1], data + "big.bin");
    // Unlike typing, choosing a file in the dialog sets the form's own name at once, along with
    // the field and its displays.
    EXPECT_EQ(form->NameFileIn, data + "big.bin");
    EXPECT_EQ(view.edits[EditId::Edit3], "1,234.567");
    EXPECT_FALSE(view.edits[EditId::Edit7].empty());

    // The name and directory offered now come from the file chosen before, and cancelling leaves
    // the field as it was.
    form->Clicked(ButtonId::SpeedButton1);
    ASSERT_EQ(view.dialogs.size(), 2U);
    EXPECT_EQ(view.dialogs[1].fileName, data + "big.bin");
    EXPECT_EQ(view.dialogs[1].initialDir, data);
    EXPECT_EQ(view.edits[EditId::Edit1], data + "big.bin");
}

TEST_F(FieldsTest, SaveDialogStartsInTheLastJobsOutputDirectoryUntilTheSettingsAreTakenAgain) {
    Start();
    // The path has to end in a separator, since the file name is appended to it directly and
    // NameDirOut is compared with it whole.
    const std::string jobDir = tmp / Join({"job", "out", ""});
    Type(EditId::Edit1, data + "empty.bin");
    Type(EditId::Edit2, jobDir + "result.txt");
    form->Clicked(ButtonId::Button1);
    // The run has moved NameDirOut to its output's directory; the dialog checks below mean nothing
    // unless this holds, hence the assert.
    ASSERT_EQ(form->NameDirOut, jobDir);

    // A bare name gives the dialog no directory of its own, so it has to fall back to NameDirOut.
    Type(EditId::Edit2, "bare.txt");
    view.dialogAnswers = {std::nullopt, std::nullopt};
    form->Clicked(ButtonId::SpeedButton2);
    // Changing the page takes the settings again, which puts the output directory back to OUT; the
    // same click before and after shows the difference.
    ASSERT_TRUE(form->PageChanging(0));
    form->Clicked(ButtonId::SpeedButton2);
    ASSERT_EQ(view.dialogs.size(), 2U);
    EXPECT_EQ(view.dialogs[0].initialDir, jobDir);
    EXPECT_EQ(view.dialogs[1].initialDir, prog + "OUT" + Sep);
}

TEST_F(FieldsTest, DroppedFileFillsTheFieldItLandsOn) {
    Start();
    form->FileDropped(EditId::Edit2, data + "empty.bin");
    EXPECT_EQ(view.edits[EditId::Edit2], data + "empty.bin");
    // A drop counts as a choice, like the dialog's, so the form's name changes with the field.
    EXPECT_EQ(form->NameFileOut, data + "empty.bin");
    EXPECT_EQ(view.edits[EditId::Edit4], "0.000");
    // Edit5 takes no dropped files: it still shows the input directory afterwards.
    form->FileDropped(EditId::Edit5, data + "big.bin");
    EXPECT_EQ(view.edits[EditId::Edit5], prog + "IN" + Sep);
}

TEST_F(FieldsTest, QuestionMarkButtonShowsTheAboutBox) {
    Start();
    form->Clicked(ButtonId::Button3);
    EXPECT_EQ(view.abouts, 1);
}

} // namespace
} // namespace tarvimo::test
