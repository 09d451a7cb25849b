// The window driven as a user drives it: fields typed into, buttons and tabs clicked, files
// dropped, dialogs and message boxes answered, the window closed.
#include <string>

#include <windows.h>

#include <shlobj.h>

#include "../../app/FormDescription.h"
#include "../../app/FormText.h"
#include "../Wide.h"
#include "Harness.h"

namespace tarvimo::win32::test {
namespace {

using BehaviourTest = WindowTest;

// The caption a kind of box has in the description, widened for comparison with the recorded one.
std::wstring Caption(form::BoxKind kind) {
    return WideFromUtf8(form::BoxOf(kind).caption);
}

// A thousand bytes with a fixed pattern, so that each call gives the same content and the decoded
// file can be compared with a fresh copy. The term i / 7 keeps the pattern from simply repeating
// after 256 bytes. For i = 7 the sum is 259 + 1 = 260, cut to 4; i = 0 gives a zero byte and i = 4
// gives 148, above the 7-bit range.
std::string Sample() {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += static_cast<char>((i * 37 + i / 7) & 0xFF);
    }
    return bytes;
}

// Takes the same bytes through the window twice, once for each method: encode to a text file,
// decode that into a third file, compare with the start. The method is chosen once and holds for
// both directions; only the action is switched between them.
TEST_F(BehaviourTest, EncodesAndDecodesBackInBothMethods) {
    struct Case {
        const char* name;
        int methodItem;
    };
    for (const Case c : {Case{"uu", 0}, Case{"mime", 1}}) {
        SCOPED_TRACE(c.name);
        // Each method has its own three files, so the second round finds no output of the first
        // and no question about replacing it appears.
        const std::string in = dir.Path() + c.name + ".bin";
        const std::string text = dir.Path() + c.name + ".txt";
        const std::string back = dir.Path() + c.name + ".back";
        WriteFile(in, Sample());
        Click(RadioItemId(RadioId::RGMethod, c.methodItem));

        Click(RadioItemId(RadioId::RGAction, 0));
        Type(EditId::Edit1, in);
        Type(EditId::Edit2, text);
        // Cleared before each run, so that the count below covers this run's boxes alone.
        boxes.clear();
        Click(IdButton1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, FormText::Done);
        EXPECT_EQ(boxes[0].caption, Caption(form::BoxKind::Info));
        EXPECT_EQ(StatusText(), FormText::EncodingDone);
        const auto encoded = ReadFile(text);
        ASSERT_TRUE(encoded);
        // At least one character that is no line break: a file of empty lines would pass the 7-bit
        // check too.
        EXPECT_EQ(encoded->find_first_not_of("\r\n", 0) != std::string::npos, true);
        // Read as unsigned: as a signed char, a byte of 0x80 or more would be negative and pass
        // the comparison.
        for (unsigned char ch : *encoded) {
            ASSERT_LT(ch, 0x80) << "encoded text must be 7-bit";
        }

        Click(RadioItemId(RadioId::RGAction, 1));
        Type(EditId::Edit1, text);
        Type(EditId::Edit2, back);
        boxes.clear();
        Click(IdButton1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, FormText::Done);
        EXPECT_EQ(StatusText(), FormText::DecodingDone);
        // The whole content is compared, so a lost or added byte at the end fails as well.
        EXPECT_EQ(ReadFile(back), Sample());
        // The output field describes the file written.
        EXPECT_EQ(Text(IdEdit4), "1.000");
        EXPECT_FALSE(Text(IdEdit8).empty());
    }
}

TEST_F(BehaviourTest, MimeTextOfAKnownInputIsStandardBase64) {
    const std::string in = dir.Path() + "man.bin";
    const std::string out = dir.Path() + "man.txt";
    WriteFile(in, "Man is");
    Click(RadioItemId(RadioId::RGMethod, 1));
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, out);
    Click(IdButton1);
    // Three bytes become four characters: "Man" gives TWFu and " is" gives IGlz. Six bytes divide
    // evenly, so there is no padding, and the one line still ends with CR LF.
    EXPECT_EQ(ReadFile(out), "TWFuIGlz\r\n");
}

// Checks that the size and the short name are worked out anew as the text changes, with no need to
// leave the field: they appear when the path becomes that of a file and vanish when it no longer
// is.
TEST_F(BehaviourTest, FieldDisplaysFollowWhatTheUserTypes) {
    const std::string file = dir.Path() + "data.bin";
    WriteFile(file, std::string(1234, 'x'));

    // All but the last character, so the path is that of a file that does not exist.
    TypeKeys(EditId::Edit1, file.substr(0, file.size() - 1));
    EXPECT_EQ(Text(IdEdit3), ""); // no such file yet: no size
    TypeKeys(EditId::Edit1, file.substr(file.size() - 1));
    EXPECT_EQ(Text(IdEdit1), file);
    // The size is shown in thousands of bytes with three decimals: 1234 bytes read 1.234.
    EXPECT_EQ(Text(IdEdit3), "1.234");
    EXPECT_FALSE(Text(IdEdit7).empty());
    // One character more turns data.bin into data.binx, which does not exist, so both displays
    // must empty again.
    TypeKeys(EditId::Edit1, "x");
    EXPECT_EQ(Text(IdEdit3), "");
    EXPECT_EQ(Text(IdEdit7), "");

    Type(EditId::Edit2, dir.Path()); // a directory: a short name, no size
    EXPECT_EQ(Text(IdEdit4), "");
    EXPECT_FALSE(Text(IdEdit8).empty());
}

TEST_F(BehaviourTest, BrowseButtonsOfferTheirDialogsAndSetTheFieldWithoutTakingTheFocus) {
    const std::string picked = dir.Path() + "picked.bin";
    WriteFile(picked, "12345");
    // This file is never created; its path only gives the dialog a directory to start in, as
    // checked below.
    Type(EditId::Edit1, dir.Path() + "old.bin");
    SetFocus(Ctl(IdEdit1));

    // The answer is queued before the click, because the dialog is asked for and answered while
    // the click is being handled.
    dialogAnswers.push_back(picked);
    Click(IdSpeedButton1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].id, DialogId::OD1);
    EXPECT_EQ(dialogs[0].title, WideFromUtf8(form::DialogOf(DialogId::OD1).title));
    // Opening asks for a file that exists, whereas the save dialog below has OFN_CREATEPROMPT in
    // place of OFN_FILEMUSTEXIST.
    EXPECT_EQ(dialogs[0].flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY |
                                                   OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER));
    EXPECT_FALSE(dialogs[0].hasFilter);
    EXPECT_EQ(Narrow(dialogs[0].initialDir), dir.Path());
    EXPECT_EQ(Text(IdEdit1), picked);
    // Five bytes: the size follows a picked file just as it follows a typed one.
    EXPECT_EQ(Text(IdEdit3), "0.005");
    EXPECT_EQ(GetFocus(), Ctl(IdEdit1)); // the "..." button never keeps the focus

    dialogAnswers.push_back(std::nullopt); // cancelled
    Click(IdSpeedButton2);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].id, DialogId::SD1);
    EXPECT_EQ(dialogs[1].title, WideFromUtf8(form::DialogOf(DialogId::SD1).title));
    EXPECT_EQ(dialogs[1].flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_CREATEPROMPT |
                                                   OFN_ENABLESIZING | OFN_EXPLORER));
    EXPECT_FALSE(dialogs[1].hasFilter);
    // Cancelling leaves the field as it was, here empty.
    EXPECT_EQ(Text(IdEdit2), "");
}

TEST_F(BehaviourTest, MessageBoxesCarryTheirCaptionsAndButtons) {
    const std::string in = dir.Path() + "in.bin";
    const std::string out = dir.Path() + "out.txt";
    WriteFile(in, "abc");
    WriteFile(out, "keep me");

    // An existing output is replaced only after OK in the confirmation box.
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, out);
    // One answer is enough: after Cancel the run does not start, so no second box follows.
    boxAnswers = {IDCANCEL};
    Click(IdButton1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Caption(form::BoxKind::Confirm));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ReadFile(out), "keep me");
    boxes.clear();
    // The first answer allows the replacement, the second closes the box that reports the end.
    boxAnswers = {IDOK, IDOK};
    Click(IdButton1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, FormText::Done);
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_NE(ReadFile(out), "keep me");

    // The same file on both sides: the error box.
    boxes.clear();
    Type(EditId::Edit2, in);
    Click(IdButton1);
    // The input exists, so it would also call for the question about replacing it. A single box,
    // the error, shows that the equal names stop the run before that question.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, FormText::SameNames);
    EXPECT_EQ(boxes[0].caption, Caption(form::BoxKind::Error));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));

    // No input: only the beep.
    boxes.clear();
    // A name of blanks alone counts as no input.
    Type(EditId::Edit1, "   ");
    Click(IdButton1);
    EXPECT_TRUE(boxes.empty());
    // The count runs from the start of the test, so this also shows that none of the clicks before
    // it beeped.
    EXPECT_EQ(beeps, 1);
}

TEST_F(BehaviourTest, AnErrorInAJobIsShownAndTheWindowGoesOn) {
    const std::string in = dir.Path() + "in.bin";
    WriteFile(in, "abc");
    // A file stands where the output path needs a directory, so creating the output must fail.
    WriteFile(dir.Path() + "plain", "a file, not a directory");
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, dir.Path() + "plain\\out.txt");
    Click(IdButton1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Caption(form::BoxKind::Exception));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with these words; what follows them is left open.
    EXPECT_EQ(boxes[0].text.rfind("Cannot create file", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.back(), '.');

    boxes.clear();
    // The same window, given a path that can be created, must finish the job: the error has left
    // nothing behind that blocks the next run.
    Type(EditId::Edit2, dir.Path() + "out.txt");
    Click(IdButton1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, FormText::Done);
}

// Both fields hold a valid job, so an Enter that reached Button1 would write the output and show a
// box. The checks at the end look for both.
TEST_F(BehaviourTest, EnterAndEscStartNothing) {
    const std::string in = dir.Path() + "in.bin";
    const std::string out = dir.Path() + "out.txt";
    WriteFile(in, "abc");
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, out);
    for (int id : {IdEdit1, IdEdit2}) {
        SetFocus(Ctl(id));
        EXPECT_TRUE(Key(VK_RETURN));
        EXPECT_TRUE(Key(VK_ESCAPE));
    }
    // Tabbing across the buttons and back leaves none of them the default for Enter.
    SetFocus(Ctl(IdTN1));
    // Tabs forward until Button3 has the focus. The assertion inside ends the test if a Tab is not
    // handled, since the loop could then go on for ever.
    while (GetFocus() != Ctl(IdButton3)) {
        ASSERT_TRUE(Key(VK_TAB));
    }
    // Two more tabs lead from Button3 round to Edit1, so the focus has left the buttons when Enter
    // is tried again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Key(VK_TAB));
    }
    ASSERT_EQ(GetFocus(), Ctl(IdEdit1));
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(boxes.empty());
    // No output file, although input and output were filled in: neither key started the job.
    EXPECT_FALSE(Exists(out));
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_EQ(Text(IdEdit1), in);
}

TEST_F(BehaviourTest, LeavingTheSettingsPageSavesAndCreatesTheDirectories) {
    ClickTab(1);
    ASSERT_EQ(window->PageIndex(), 1);
    EXPECT_TRUE(IsWindowVisible(window->Page(1)));
    EXPECT_FALSE(IsWindowVisible(window->Page(0)));
    // Nothing is saved by merely opening the page; the file must come from leaving it.
    EXPECT_FALSE(Exists(dir.Path() + "tarvimo.ini"));

    const std::string newIn = dir.Path() + Cp("Вход") + "\\";
    // The directory does not exist yet, and its Cyrillic name also tests the way from the field to
    // the disk and into the settings file.
    Type(EditId::Edit5, newIn);
    // Clicking flips the box, which is checked in a window without saved settings, so the file
    // must say Info=0 below.
    Click(IdCheckBox2);
    ClickTab(0);
    ASSERT_EQ(window->PageIndex(), 0);
    EXPECT_TRUE(IsWindowVisible(window->Page(0)));
    EXPECT_TRUE(Exists(newIn));
    const auto ini = ReadFile(dir.Path() + "tarvimo.ini");
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("NameDirIn=" + newIn), std::string::npos) << *ini;
    EXPECT_NE(ini->find("Info=0"), std::string::npos) << *ini;
}

TEST_F(BehaviourTest, ClosingSavesTheSettingsAndTheNextWindowRestoresThem) {
    const std::string in = dir.Path() + Cp("файл ввода.bin");
    WriteFile(in, "abc");
    Type(EditId::Edit1, in);
    Type(EditId::Edit2, dir.Path() + "out.txt");
    Click(RadioItemId(RadioId::RGAction, 1));
    Click(RadioItemId(RadioId::RGMethod, 0));
    ClickTab(1);
    // Boxes 1 and 3 are flipped and box 2 is left alone, so that the next window must restore each
    // by itself and not one state for all.
    Click(IdCheckBox1);
    Click(IdCheckBox3);

    // Sent while the settings page is showing, so closing has to save from there too, without a
    // change of page first.
    SendMessageW(Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Main(), nullptr); // the window is gone
    const auto ini = ReadFile(dir.Path() + "tarvimo.ini");
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("NameFileIn=" + in), std::string::npos) << *ini;
    EXPECT_NE(ini->find("Action=1"), std::string::npos) << *ini;
    EXPECT_NE(ini->find("Method=0"), std::string::npos) << *ini;
    EXPECT_NE(ini->find("History=0"), std::string::npos) << *ini;

    // The old window object goes before Open makes the next, which can then know the values only
    // from the settings file.
    window.reset();
    Open();
    EXPECT_EQ(Text(IdEdit1), in);
    // The size is not typed or clicked by anyone: it is worked out from the restored name, whose
    // file holds three bytes.
    EXPECT_EQ(Text(IdEdit3), "0.003");
    EXPECT_EQ(Text(IdEdit2), dir.Path() + "out.txt");
    EXPECT_EQ(window->ItemIndex(RadioId::RGAction), 1);
    EXPECT_EQ(window->ItemIndex(RadioId::RGMethod), 0);
    EXPECT_FALSE(window->Checked(CheckId::CheckBox1));
    EXPECT_TRUE(window->Checked(CheckId::CheckBox2));
    EXPECT_FALSE(window->Checked(CheckId::CheckBox3));
    // The page is not restored: the last window closed on page 1, the new one starts on page 0.
    EXPECT_EQ(window->PageIndex(), 0);
}

// Logging off or shutting down asks the window as its close box does: the settings are saved
// with the query, and the window goes only when the session really ends.
TEST_F(BehaviourTest, EndingTheSessionSavesTheSettingsAsClosingDoes) {
    const std::string in = dir.Path() + Cp("файл ввода.bin");
    Type(EditId::Edit1, in);
    Click(RadioItemId(RadioId::RGAction, 1));

    // The settings must be on disk when the query returns, so the file is read before any message
    // says that the session ends.
    EXPECT_EQ(SendMessageW(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    const auto ini = ReadFile(dir.Path() + "tarvimo.ini");
    ASSERT_TRUE(ini);
    // The line end is part of the search, so that a longer value with the same beginning does not
    // match.
    EXPECT_NE(ini->find("NameFileIn=" + in + "\r\n"), std::string::npos) << *ini;
    EXPECT_NE(ini->find("Action=1\r\n"), std::string::npos) << *ini;

    // Another program refused: the session goes on, and so does the window.
    SendMessageW(Main(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    ASSERT_NE(Main(), nullptr);
    Click(RadioItemId(RadioId::RGAction, 0));
    // A second query must save again: the action changed since the first, and the file has to show
    // 0 in place of 1.
    EXPECT_EQ(SendMessageW(Main(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_NE(ReadFile(dir.Path() + "tarvimo.ini")->find("Action=0\r\n"), std::string::npos);

    // With TRUE the session really ends, and only now does the window go; no box may hold up the
    // shutdown.
    SendMessageW(Main(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BehaviourTest, AFileDroppedOnAFieldSetsThatField) {
    const std::string first = dir.Path() + Cp("первый.bin");
    WriteFile(first, "1234567");
    const std::string second = dir.Path() + "second.bin";
    // Two files are dropped at once and the field takes the first. The other field stays empty:
    // the second file does not spill over into it.
    SendMessageW(Ctl(IdEdit2), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Wide(first), Wide(second))),
                 0);
    EXPECT_EQ(Text(IdEdit2), first);
    EXPECT_EQ(Text(IdEdit4), "0.007");
    EXPECT_EQ(Text(IdEdit1), "");

    // The same file again on the input field: its name and its size, seven bytes shown as 0.007,
    // now appear on that side.
    SendMessageW(Ctl(IdEdit1), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Wide(first), L"")), 0);
    EXPECT_EQ(Text(IdEdit1), first);
    EXPECT_EQ(Text(IdEdit3), "0.007");
}

} // namespace
} // namespace tarvimo::win32::test
