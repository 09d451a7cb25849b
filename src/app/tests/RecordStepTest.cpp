// The record step after a completed run: the info file and the history log, byte for byte.
#include <gtest/gtest.h>

#include "../../platform/FileSystem.h"
#include "FormText.h"
#include "TestSupport.h"

namespace tarvimo::test {
namespace {

// Runs whole jobs through the fixture's form and compares the info file and the history log with
// text put together from the form's own labels. RunJob drives one job and requires it to finish;
// Creation, Head and Tail then build the expected text in file order. Times are given as the
// ordinal of a clock reading, so the tests also pin the order in which the job takes its
// timestamps.
const std::string Sep(1, PathDelim);
std::string S(std::string_view text) {
    return std::string(text);
}

class RecordStepTest : public FormTest {
protected:
    RecordStepTest() {
        data = tmp / ("data" + Sep);
        ForceDirs(data);
        input = data + "a.txt";
        WriteFile(input, "some input bytes");
        out = tmp / Join({"T", "OUT", "a.txt.!"});
        history = prog + "~History.~~~";
    }

    // Replaces the whole set of check boxes, so a box set earlier by a test is lost. A failed
    // ASSERT in here leaves only this helper, and the calling test goes on.
    void RunJob(bool historyOn, bool infoOn, bool besideOn, const std::string& typedInput) {
        view.checks = {
            {CheckId::CheckBox1, historyOn}, {CheckId::CheckBox2, infoOn}, {CheckId::CheckBox3, besideOn}};
        Type(EditId::Edit1, typedInput);
        Type(EditId::Edit2, out);
        view.confirmAnswers.push_back(true); // the output exists from the second job on
        Run();
        ASSERT_TRUE(view.exceptions.empty()) << view.exceptions.front();
        ASSERT_EQ(view.infos.back(), S(FormText::Done));
    }

    // The five lines that open both an info file and a history record.
    [[nodiscard]] std::string Head(int reading, const std::string& typedInput) {
        // The two DOS names are read from the view at the time of the call, so the text must be
        // built after the job it describes and before another job changes those fields. The input
        // name goes in as typed, blanks included.
        return S(FormText::DateLabel) + SteppingClock::DateTime(reading) + "\r\n" + S(FormText::InputLabel) +
               typedInput + "\r\n" + S(FormText::DosNameLabel) + view.edits[EditId::Edit7] + "\r\n" +
               S(FormText::OutputLabel) + out + "\r\n" + S(FormText::DosNameLabel) +
               view.edits[EditId::Edit8] + "\r\n";
    }
    [[nodiscard]] static std::string Tail(std::string_view action, std::string_view method) {
        return S(action) + "\r\n" + S(method) + "\r\n" + S(FormText::RecordEnd) + "\r\n";
    }
    // A new log opens with these lines, which take a clock reading of their own before that of the
    // first record.
    [[nodiscard]] static std::string Creation(int reading) {
        return S(FormText::HistoryCreated) + SteppingClock::DateTime(reading) + "\r\n" +
               S(FormText::HistoryRule) + "\r\n";
    }

    std::string data;
    std::string input;
    std::string out;
    std::string history;
};

TEST_F(RecordStepTest, OptionsDecideWhatIsWritten) {
    struct Case {
        const char* name;
        bool history;
        bool info;
        bool beside;
        std::string infoFile; // empty: none
    };
    const Case cases[] = {
        {"all on", true, true, true, "beside"},
        {"info in the program directory", true, true, false, "program"},
        {"info off, beside on", true, false, true, ""},
        {"history off", false, true, true, "beside"},
        {"all off", false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the same paths. A file left by the previous case would defeat the checks
        // for absence, and an old log would be appended to instead of created.
        platform::DeleteFile(history);
        platform::DeleteFile(out + ".~~~");
        platform::DeleteFile(prog + "a.txt.!.~~~");
        platform::DeleteFile(out);
        view = FakeView{};
        *clock.readings = 0;
        Start();
        RunJob(c.history, c.info, c.beside, input);

        const std::string infoName = c.infoFile == "beside"    ? out + ".~~~"
                                     : c.infoFile == "program" ? prog + "a.txt.!.~~~"
                                                               : "";
        EXPECT_FALSE(view.edits[EditId::Edit7].empty());
        EXPECT_FALSE(view.edits[EditId::Edit8].empty());
        // The info file takes its reading before the log does. With both on, the info file has
        // reading 1, the log's creation 2 and its record 3; with the info file off, the log uses 1
        // and 2.
        int reading = 0;
        if (!infoName.empty()) {
            ++reading;
            EXPECT_EQ(ReadFile(infoName),
                      Head(reading, input) + Tail(FormText::ActionEncode, FormText::MethodMime));
        }
        EXPECT_EQ(platform::FileExists(out + ".~~~"), c.infoFile == "beside");
        EXPECT_EQ(platform::FileExists(prog + "a.txt.!.~~~"), c.infoFile == "program");
        if (!c.history) {
            EXPECT_FALSE(platform::FileExists(history));
            continue;
        }
        // The record names the info file between its head and its tail, and has no such line when
        // none was written.
        const std::string infoLine = c.info ? S(FormText::InfoFileLabel) + infoName + "\r\n" : "";
        EXPECT_EQ(ReadFile(history), Creation(reading + 1) + Head(reading + 2, input) + infoLine +
                                         Tail(FormText::ActionEncode, FormText::MethodMime));
    }
}

TEST_F(RecordStepTest, LaterJobsAppendTheirRecordsWithoutNewCreationLines) {
    Start();
    view.items[RadioId::RGMethod] = 0;
    RunJob(true, false, false, input);
    const std::string first = Creation(1) + Head(2, input) + Tail(FormText::ActionEncode, FormText::MethodUU);
    ASSERT_EQ(ReadFile(history), first);

    // The second job decodes what the first wrote, by MIME; the input is typed with blanks.
    WriteFile(input, "YWJj\r\n");
    // The input now holds YWJj, which is MIME for abc, so this decoding run succeeds on its own
    // text.
    view.items[RadioId::RGAction] = 1;
    view.items[RadioId::RGMethod] = 1;
    RunJob(true, false, false, "  " + input + " ");
    // The earlier text must survive unchanged as a prefix. Readings 1 and 2 went to the creation
    // and the first record, so the second record takes 3.
    EXPECT_EQ(ReadFile(history),
              first + Head(3, "  " + input + " ") + Tail(FormText::ActionDecode, FormText::MethodMime));
}

TEST_F(RecordStepTest, NoSelectedMethodIsRecordedAsTheUURunItGets) {
    Start();
    view.items[RadioId::RGMethod] = -1;
    RunJob(true, false, false, input);
    EXPECT_EQ(ReadFile(history),
              Creation(1) + Head(2, input) + Tail(FormText::ActionEncode, FormText::MethodUU));
}

TEST_F(RecordStepTest, HistoryLogThatCannotBeOpenedForAppendingIsSkippedSilently) {
    env.appendTextFile = [](const std::string&) { return std::unique_ptr<platform::TextFile>(); };
    Start();
    RunJob(true, true, true, input);
    EXPECT_EQ(ReadFile(history), Creation(2));
    EXPECT_TRUE(platform::FileExists(out + ".~~~"));
}

TEST_F(RecordStepTest, DirectoryInPlaceOfTheHistoryLogEndsTheJobWithAnError) {
    // The trailing separator makes a directory of the log's own name, so no file can be opened
    // there.
    ForceDirs(history + Sep);
    Start();
    view.checks[CheckId::CheckBox3] = true;
    Type(EditId::Edit1, input);
    Type(EditId::Edit2, out);
    Run();
    EXPECT_EQ(view.exceptions.size(), 1U);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_TRUE(platform::FileExists(out + ".~~~")); // the info file came first
}

TEST_F(RecordStepTest, RefusedJobWritesNoRecord) {
    Start();
    Type(EditId::Edit1, data + "missing");
    Run();
    Type(EditId::Edit1, input);
    Type(EditId::Edit2, input);
    Run();
    // The missing input gives the one info message, the repeated name the one error. The clock was
    // not read at all, so neither refusal got as far as a timestamp.
    EXPECT_EQ(view.infos.size(), 1U);
    EXPECT_EQ(view.errors.size(), 1U);
    EXPECT_FALSE(platform::FileExists(history));
    EXPECT_EQ(*clock.readings, 0);
}

} // namespace
} // namespace tarvimo::test
