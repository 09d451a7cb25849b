// The run command and the conversion job: refusals, the output name, files and the codec run.
#include <gtest/gtest.h>

#include "../../platform/FileSystem.h"
#include "Displays.h"
#include "FormText.h"
#include "TestSupport.h"
#include "kit/FaultyOutput.h"

namespace tarvimo::test {
namespace {

// Types names into the fake view, runs the command and checks what the user is told, what the form
// keeps and what lands on disk. The tests follow a job in its own order: refusals, the derived
// output name, the overwrite question, opening the files, the codec run and the record step.
// Failures are brought about by replacing the factories in env or by putting a directory or an
// open handle in the way. After each failure the tests look for what must not have happened, such
// as the final message or a history record.
const std::string Sep(1, PathDelim);

class RunCommandTest : public FormTest {
protected:
    RunCommandTest() {
        data = tmp / ("data" + Sep);
        ForceDirs(data);
        input = data + "in.bin";
        WriteFile(input, inputBytes);
    }

    // Starts the form and puts the two file fields as the user typed them.
    void StartWith(const std::string& in, const std::string& out) {
        Start();
        Type(EditId::Edit1, in);
        Type(EditId::Edit2, out);
    }

    // Gives the size as the form shows it, with a dot between thousands: 1500 bytes read as 1.500.
    [[nodiscard]] std::string SizeText(const std::string& path) const {
        return SizeDisplay(FileSizeOf(path), {",", "."});
    }

    std::string data;
    std::string input;
    // Set by its initializer before the constructor body runs, which writes these bytes to the
    // input file. Tests compare against this copy to show that the input was not touched.
    std::string inputBytes = Bytes(1500);
};

TEST_F(RunCommandTest, RefusalsTellTheUserAndLeaveFilesAlone) {
    WriteFile(data + "other.bin", "0123456789");
    struct Case {
        const char* name;
        std::string in;
        std::string out;
        bool answer; // to the overwrite question, when one comes
        int beeps;
        std::vector<std::string> errors;
        std::vector<std::string> infos;
        std::vector<std::string> questions;
    };
    // This file is not created, yet the case expects the same-name error and no message about a
    // missing input, so the names must be compared before the input is looked for. The letter ё is
    // coded apart from the range а to я, so folding that range alone would miss it.
    const std::string cyrIn = data + Cp("Файл ёж.txt");
    const std::string cyrOut = " " + data + Cp("ФАЙЛ ЁЖ.TXT") + "  ";
    // A blank input only beeps, even when an output is given. The other refusals each give one
    // message or question, and the names in them have lost their outer blanks: the input typed
    // with two blanks after missing.bin is reported without them.
    const Case cases[] = {
        {"empty input", "", data + "other.bin", false, 1, {}, {}, {}},
        {"blank input", "   ", "", false, 1, {}, {}, {}},
        {"same name in other case and blanks",
         input,
         "  " + data + "IN.BIN ",
         false,
         0,
         {std::string(FormText::SameNames)},
         {},
         {}},
        {"same Cyrillic name in other case",
         cyrIn,
         cyrOut,
         false,
         0,
         {std::string(FormText::SameNames)},
         {},
         {}},
        {"missing input",
         data + "missing.bin  ",
         "",
         false,
         0,
         {},
         {FormText::InputMissing(data + "missing.bin")},
         {}},
        {"input is a directory", tmp / "data", "", false, 0, {}, {FormText::InputMissing(tmp / "data")}, {}},
        {"declined overwrite",
         " " + input,
         data + "other.bin",
         false,
         0,
         {},
         {},
         {FormText::OverwriteQuestion(data + "other.bin")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view = FakeView{};
        view.confirmAnswers = {c.answer};
        StartWith(c.in, c.out);
        // Taken before the run, because a refused job must leave the output directory equal to
        // this text, and a derived output would have appeared under it.
        const std::string edit6 = view.edits[EditId::Edit6];
        Run();

        EXPECT_EQ(view.beeps, c.beeps);
        EXPECT_EQ(view.errors, c.errors);
        EXPECT_EQ(view.infos, c.infos);
        EXPECT_EQ(view.questions, c.questions);
        EXPECT_TRUE(view.exceptions.empty());
        // The status line is first written when the codec starts, so an empty list shows that no
        // conversion began.
        EXPECT_TRUE(view.statusTexts.empty());
        // What the run command changes before it refuses: the two names and the size displays.
        EXPECT_EQ(form->NameFileIn, c.in);
        // Blanks are dropped for comparing and reporting names, but the stored name and the edit
        // field keep them as typed.
        EXPECT_EQ(form->NameFileOut, c.out);
        EXPECT_EQ(view.edits[EditId::Edit2], c.out);
        EXPECT_EQ(view.edits[EditId::Edit3], SizeText(c.in));
        EXPECT_EQ(view.edits[EditId::Edit4], SizeText(c.out));
        EXPECT_EQ(form->NameDirOut, edit6);
        EXPECT_EQ(ReadFile(data + "other.bin"), "0123456789");
        EXPECT_EQ(ReadFile(input), inputBytes);
        EXPECT_FALSE(platform::FileExists(edit6 + "in.bin.!"));
        EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
    }
}

TEST_F(RunCommandTest, DerivedOutputNameFollowsTheOutputDirectoryText) {
    WriteFile(data + "photo.jpg", "jpeg");
    ForceDirs(tmp / "cwd");
    struct Case {
        const char* name;
        std::string edit6;
        std::string output;
        std::string outputDir;
    };
    // The directory text and the file name are joined as they stand, with no separator added.
    // T/OUT and photo.jpg.! therefore give the file OUTphoto.jpg.! in T, and the output directory
    // becomes T/ rather than T/OUT/.
    const Case cases[] = {
        {"with a trailing separator", tmp / Join({"T", "OUT", ""}), tmp / Join({"T", "OUT", "photo.jpg.!"}),
         tmp / Join({"T", "OUT", ""})},
        {"without one", tmp / Join({"T", "OUT"}), tmp / Join({"T", "OUTphoto.jpg.!"}), tmp / Join({"T", ""})},
        {"empty: the current directory", "", "photo.jpg.!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case the output is the bare name photo.jpg.!, which resolves against this
        // directory. The checks on that relative name must stay within this scope; the one after
        // the loop uses the full path.
        CurrentDirScope cwd(tmp / "cwd");
        view = FakeView{};
        // An output of blanks alone counts as none, so the name is derived.
        StartWith(data + "photo.jpg", "   ");
        view.edits[EditId::Edit6] = c.edit6;
        Run();

        EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
        EXPECT_TRUE(view.questions.empty());
        EXPECT_EQ(view.edits[EditId::Edit2], c.output);
        EXPECT_EQ(form->NameFileOut, c.output);
        EXPECT_EQ(form->NameDirOut, c.outputDir);
        EXPECT_EQ(view.edits[EditId::Edit6], c.edit6); // the settings field stays as it was
        EXPECT_TRUE(platform::FileExists(c.output));
        EXPECT_EQ(view.edits[EditId::Edit4], SizeText(c.output));
        EXPECT_FALSE(view.edits[EditId::Edit8].empty());
    }
    EXPECT_TRUE(platform::FileExists(tmp / Join({"cwd", "photo.jpg.!"})));
}

// The input is opened without its trailing blanks, as only in.bin exists. In the derived name the
// same blanks end up inside the text, before the extension, where trimming the ends does not reach
// them.
TEST_F(RunCommandTest, BlanksTypedAfterTheInputStayBeforeTheAddedExtension) {
    Start();
    view.edits[EditId::Edit6] = tmp / ("T" + Sep);
    Type(EditId::Edit1, input + "  ");
    Run();
    const std::string expected = tmp / ("T" + Sep + "in.bin  .!");
    EXPECT_EQ(view.edits[EditId::Edit2], expected);
    EXPECT_TRUE(platform::FileExists(expected));
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
}

// Two inputs of the same name from different folders must not replace each other's output
// without a question.
TEST_F(RunCommandTest, DerivedNameOfAnExistingFileIsAskedAboutLikeATypedOne) {
    Start();
    const std::string derived = view.edits[EditId::Edit6] + "in.bin.!";
    WriteFile(derived, "earlier output");
    Type(EditId::Edit1, input);

    view.confirmAnswers = {false};
    Run();
    EXPECT_EQ(view.questions, std::vector<std::string>{FormText::OverwriteQuestion(derived)});
    EXPECT_EQ(ReadFile(derived), "earlier output");
    // The derived name is not put into the field when the user declines, so the field stays empty
    // and the next run derives the name again. The output directory has already been set by then.
    EXPECT_EQ(view.edits[EditId::Edit2], "");
    EXPECT_EQ(form->NameDirOut, view.edits[EditId::Edit6]);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_FALSE(platform::FileExists(derived + ".~~~"));

    view.confirmAnswers = {true};
    // Nothing is retyped: the same derived name meets the same file and is asked about again. The
    // view is not reset, so the count of questions goes from one to two.
    Run();
    EXPECT_EQ(view.questions.size(), 2U);
    EXPECT_NE(ReadFile(derived), "earlier output");
    EXPECT_EQ(view.edits[EditId::Edit2], derived);
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
}

TEST_F(RunCommandTest, ConfirmedOverwriteReplacesTheTypedOutput) {
    const std::string out = data + "out.txt";
    // Far longer than the encoded input, which in MIME is about 2000 characters plus line ends. A
    // smaller file afterwards shows that the old content was cut off and not merely overwritten at
    // its start.
    WriteFile(out, std::string(100000, 'x'));
    StartWith(input, out);
    view.confirmAnswers = {true};
    Run();
    EXPECT_EQ(view.questions, std::vector<std::string>{FormText::OverwriteQuestion(out)});
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
    EXPECT_LT(FileSizeOf(out), 100000);
}

TEST_F(RunCommandTest, OutputDirectoryChainIsCreatedEvenWhenTheInputCannotBeOpened) {
    const std::string out = tmp / Join({"a", "b", "c", "out.txt"});
    StartWith(input, out);
    // The handle must live until the run is over, since it is what makes opening the input fail.
    const auto held = HoldOpen(input);
    Run();
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Cannot open file " + input + "."});
    // The directories are made before the input is opened, so they remain after the failure, while
    // the output file is not created.
    EXPECT_TRUE(platform::DirectoryExists(tmp / Join({"a", "b", "c"})));
    EXPECT_FALSE(platform::FileExists(out));
    EXPECT_EQ(form->NameDirOut, tmp / Join({"a", "b", "c", ""}));
    EXPECT_EQ(view.edits[EditId::Edit2], out);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
}

TEST_F(RunCommandTest, OutputNamingTheInputOtherwiseFailsAndLeavesTheInputIntact) {
    // The extra dot step makes the text differ from the input name, so the same-name refusal does
    // not apply although both lead to one file. Creating the output is what has to fail, before
    // the input loses any bytes.
    const std::string sameFile = data + "." + Sep + "in.bin";
    StartWith(input, sameFile);
    // Lets the job past the overwrite question, as the output path names a file that exists.
    view.confirmAnswers = {true};
    Run();
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Cannot create file " + sameFile + "."});
    EXPECT_EQ(ReadFile(input), inputBytes);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_TRUE(view.statusTexts.empty());
}

TEST_F(RunCommandTest, EncodeAndDecodeRoundTripWithEitherMethod) {
    struct Case {
        const char* name;
        int method;
    };
    for (const Case c : {Case{"UU", 0}, Case{"MIME", 1}}) {
        SCOPED_TRACE(c.name);
        const std::string encoded = data + c.name + ".txt";
        const std::string decoded = data + c.name + ".bin";
        view = FakeView{};
        StartWith(input, encoded);
        view.items[RadioId::RGMethod] = c.method;
        view.items[RadioId::RGAction] = 0;
        Run();
        EXPECT_EQ(view.statusTexts, (std::vector<std::string>{std::string(FormText::Encoding),
                                                              std::string(FormText::EncodingDone)}));
        const auto text = ReadFile(encoded);
        ASSERT_TRUE(text.has_value());
        // Either method must give plain 7-bit text. The check is made on unsigned values, because
        // a signed char of 0x80 or more would be negative and pass.
        for (char ch : *text) {
            ASSERT_LT(static_cast<unsigned char>(ch), 0x80U);
        }
        EXPECT_EQ(text->substr(text->size() - 2), "\r\n");
        EXPECT_EQ(view.edits[EditId::Edit4], SizeText(encoded));

        Type(EditId::Edit1, encoded);
        Type(EditId::Edit2, decoded);
        view.items[RadioId::RGAction] = 1;
        Run();
        // The view is kept between the two runs, so the texts of the encoding are still there
        // ahead of those of the decoding.
        EXPECT_EQ(
            view.statusTexts,
            (std::vector<std::string>{std::string(FormText::Encoding), std::string(FormText::EncodingDone),
                                      std::string(FormText::Decoding), std::string(FormText::DecodingDone)}));
        EXPECT_EQ(ReadFile(decoded), inputBytes);
        EXPECT_EQ(view.infos.size(), 2U);
        EXPECT_TRUE(view.exceptions.empty());
    }
    // The round trips alone would also pass if both settings ran the same codec; differing texts
    // show that the selected method takes effect.
    EXPECT_NE(ReadFile(data + "UU.txt"), ReadFile(data + "MIME.txt"));
}

TEST_F(RunCommandTest, CodecReportsGoToThePlainMessageBox) {
    Start();
    // The handler is called directly, without a conversion. The text must arrive unchanged,
    // leading blank included, in the plain messages and not among the infos or errors.
    form->Codec1.OnMessage(" No end line.");
    EXPECT_EQ(view.messages, std::vector<std::string>{" No end line."});
}

// A full disk during the run must not end in "Готово !" over a short output.
TEST_F(RunCommandTest, WriteFailureDuringTheRunEndsTheJobWithItsError) {
    // The job writes to this object in place of a disk file. The name and the flag it is called
    // with play no part in the fault.
    env.createOutput = [](const std::string&, bool) {
        auto disk = std::make_unique<kit::FaultyOutput>();
        disk->Faults().writeFailAt = 100;
        return disk;
    };
    StartWith(input, data + "out.txt");
    Run();
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Disk full."});
    EXPECT_TRUE(view.infos.empty());
    ASSERT_FALSE(view.statusTexts.empty());
    EXPECT_EQ(view.statusTexts.front(), std::string(FormText::Encoding));
    EXPECT_EQ(ReadFile(input), inputBytes);
    // The record step comes after the codec run, so a failed run must leave neither an info file
    // nor a history log.
    EXPECT_FALSE(platform::FileExists(data + "out.txt.~~~"));
    EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
}

// A full disk met only when the last bytes leave for the device: the status line goes on
// saying the run is under way, beside the error, and never that it finished.
TEST_F(RunCommandTest, AFullDiskAtTheLastFlushLeavesTheRunUnfinishedInTheStatusLine) {
    const std::string encoded = data + "in.txt";
    // This first job runs on the real output and makes the encoded file that the decode case
    // reads. It has to come before createOutput is replaced.
    StartWith(input, encoded);
    Run();
    ASSERT_TRUE(view.exceptions.empty());
    struct Case {
        const char* name;
        int action;
        std::string in;
        std::string_view status;
    };
    for (const Case& c :
         {Case{"encode", 0, input, FormText::Encoding}, Case{"decode", 1, encoded, FormText::Decoding}}) {
        SCOPED_TRACE(c.name);
        view = FakeView{};
        env.createOutput = [](const std::string&, bool) {
            auto disk = std::make_unique<kit::FaultyOutput>();
            // The fault is in the flush alone, so the codec gets through its writes and the error
            // appears only at the end. The finishing status must therefore wait for the flush to
            // succeed.
            disk->Faults().flushFails = true;
            return disk;
        };
        StartWith(c.in, data + "out.bin");
        view.items[RadioId::RGAction] = c.action;
        Run();
        EXPECT_EQ(view.exceptions, std::vector<std::string>{"Disk full."});
        EXPECT_EQ(view.statusTexts, std::vector<std::string>{std::string(c.status)});
        EXPECT_TRUE(view.infos.empty());
    }
}

#ifndef _WIN32
// The same on a real full device: the last bytes only fail when they leave the buffer.
TEST_F(RunCommandTest, RunOntoAFullDeviceIsNoSuccess) {
    // An empty short name means that the path does not exist, and the test is then skipped.
    if (!platform::ShortPathName("/dev/full").size()) {
        GTEST_SKIP() << "no /dev/full";
    }
    StartWith(input, "/dev/full");
    // The device already exists as a path, so the job asks before writing to it.
    view.confirmAnswers = {true};
    Run();
    EXPECT_EQ(view.exceptions.size(), 1U);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_EQ(ReadFile(input), inputBytes);
    EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
}
#endif

TEST_F(RunCommandTest, WriteFailureInTheRecordStepEndsTheJobWithItsError) {
    // Shared with the text file, because the job owns and destroys that object; the flag outlives
    // it and can still be read after the run.
    auto closed = std::make_shared<bool>(false);
    env.createTextFile = [closed](const std::string&) {
        return std::make_unique<FailingTextFile>(2, closed);
    };
    const std::string out = data + "out.txt";
    StartWith(input, out);
    Run();
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"Disk full."});
    // The info file must be closed even though writing to it failed.
    EXPECT_TRUE(*closed);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_EQ(ReadFile(input), inputBytes);
    // The conversion was complete before the record step began, so its output stays. The history
    // log comes after the info file and is not reached.
    EXPECT_TRUE(platform::FileExists(out));
    EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
}

TEST_F(RunCommandTest, InfoFileThatCannotBeCreatedTakesTheHistoryRecordWithIt) {
    const std::string out = data + "out.txt";
    // A directory under the info file's name makes creating that file fail, while the output
    // beside it can still be written.
    ForceDirs(out + ".~~~" + Sep);
    StartWith(input, out);
    Run();
    EXPECT_EQ(view.exceptions.size(), 1U);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_TRUE(platform::FileExists(out));
    // The info file is written first and its failure ends the job, so the log is not even created.
    EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
}

} // namespace
} // namespace tarvimo::test
