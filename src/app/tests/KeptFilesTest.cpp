// A run that fails keeps every file it was to replace: the output and the info file are written
// aside and put in place only once complete, so a fault at any byte leaves the old file byte for
// byte, no half-written new one and no temporary; the displays then show the file as it is.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/FileSystem.h"
#include "Displays.h"
#include "FormText.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "kit/FaultyOutput.h"

namespace tarvimo::test {
namespace {

namespace fs = std::filesystem;

// Adds to FormTest a data folder with a binary input and the same bytes encoded, so that a run can
// be tried in both directions.
class KeptFilesTest : public FormTest {
protected:
    KeptFilesTest() {
        data = tmp / ("data" + std::string(1, PathDelim));
        ForceDirs(data);
        input = data + "in.bin";
        // The length matters to the faults below: offsets such as 5000, 7000 and 9001 must fall
        // inside the data, whether the run encodes these 20000 bytes or decodes back to them.
        WriteFile(input, Bytes(20000, 3));
        text = data + "in.txt";
        TMemoryStream plain(*ReadFile(input));
        TMemoryStream encoded;
        TTextCodec codec;
        // Must be the method the form starts with: the tests never choose one, yet compare a run's
        // output with this text byte for byte.
        codec.Method = uuBase64;
        codec.InputStream = &plain;
        codec.OutputStream = &encoded;
        codec.Encode();
        WriteFile(text, encoded.Bytes());
    }

    // What the folder holds beside the files the test made: the run's leavings.
    [[nodiscard]] std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(kit::PathOf1251(data))) {
            const std::string name = e.path().filename().string();
            // The inputs are expected, and the output and its info file are checked by the tests
            // themselves. Any other name, such as a temporary, counts as left behind.
            if (name != "in.bin" && name != "in.txt" && name != "out.bin" && name != "out.bin.~~~")
                names.push_back(name);
        }
        // A directory iterator gives names in no fixed order; sorting keeps a failure message the
        // same from run to run.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Ends with the path delimiter, so a file name can be appended directly.
    std::string data;
    std::string input;
    std::string text;
};

// One way for a run to fail, with the message the view must then receive. A negative inputFailAt
// means that the input reads normally.
struct Fault {
    const char* name;
    std::function<void(FaultyStream&)> output; // on the output's stream
    std::int64_t inputFailAt = -1;             // a read error there
    const char* error;
};

TEST_F(KeptFilesTest, AFailedRunLeavesTheOldOutputOrNoneAndNoTemporary) {
    // In the flush case all the writes succeed and only the final flush fails, so a run that put
    // its file in place before flushing would be caught. The expected messages end in a full stop
    // that the stream's own error text lacks: "I/O error 5" is shown as "I/O error 5."
    const Fault faults[] = {
        {"full from the first byte", [](FaultyStream& s) { s.writeFailAt = 0; }, -1, "Disk full."},
        {"full mid-run", [](FaultyStream& s) { s.writeFailAt = 9001; }, -1, "Disk full."},
        {"full at the last flush", [](FaultyStream& s) { s.flushFails = true; }, -1, "Disk full."},
        {"a write the device refuses",
         [](FaultyStream& s) {
             s.writeFailAt = 5000;
             s.writeError = "I/O error 5";
         },
         -1, "I/O error 5."},
        {"input unreadable mid-run", [](FaultyStream&) {}, 7000, "Read fault."},
    };
    const std::string old = "the old output, which must survive\r\n";
    const std::string out = data + "out.bin";
    for (const Fault& fault : faults) {
        // Five faults, two directions, and with or without an old output make 20 runs, all in the
        // same folder. Each round therefore has to reset the files, the view and the form itself.
        for (const int action : {0, 1}) {
            for (const bool replacing : {false, true}) {
                SCOPED_TRACE(std::string(fault.name) + (action == 0 ? ", encode" : ", decode") +
                             (replacing ? ", replacing" : ", new output"));
                (void)platform::DeleteFile(out);
                if (replacing)
                    WriteFile(out, old);
                // A new view, so that messages, questions and status texts of the round before are
                // not counted in this one.
                view = FakeView{};
                env.createOutput = [&fault](const std::string& path, bool replace) {
                    // The real output file is wrapped, not replaced, so the run does work on disk
                    // and its clean-up after the fault is really tested.
                    auto disk = std::make_unique<kit::FaultyOutput>(CreateOutputFile(path, replace));
                    fault.output(disk->Faults());
                    return disk;
                };
                // The return type is spelled out because the branches return pointers to different
                // stream types, which a lambda could not deduce.
                env.openInput = [&fault](const std::string& path) -> std::unique_ptr<TStream> {
                    auto stream = platform::OpenFileRead(path);
                    if (fault.inputFailAt < 0)
                        return stream;
                    auto faulty = std::make_unique<FaultyStream>(std::move(stream));
                    faulty->readFailAt = fault.inputFailAt;
                    faulty->readError = "Read fault";
                    return faulty;
                };
                // Drops the form of the round before, so that Start begins without one and with
                // the hooks set above.
                form.reset();
                Start();
                Type(EditId::Edit1, action == 0 ? input : text);
                Type(EditId::Edit2, out);
                view.items[RadioId::RGAction] = action;
                // One yes, for the question whether to replace the old output. A new output must
                // raise no question, which the count below checks.
                view.confirmAnswers = {true};
                Run();

                EXPECT_EQ(view.exceptions, std::vector<std::string>{fault.error});
                EXPECT_TRUE(view.infos.empty());
                EXPECT_EQ(view.questions.size(), replacing ? 1U : 0U);
                // A status that says the work has begun is allowed; one that says it is done is
                // not, even when the fault comes at the last flush.
                for (const auto& status : view.statusTexts) {
                    EXPECT_NE(status, FormText::EncodingDone);
                    EXPECT_NE(status, FormText::DecodingDone);
                }
                if (replacing) {
                    EXPECT_EQ(ReadFile(out), old);
                    // After the failure the displays describe the file that is on disk, so they
                    // show the old output's size and DOS name, or nothing when there is no output.
                    EXPECT_EQ(view.edits[EditId::Edit4],
                              SizeDisplay(static_cast<std::int64_t>(old.size()), {",", "."}));
                    EXPECT_EQ(view.edits[EditId::Edit8], DosNameDisplay(out));
                } else {
                    EXPECT_FALSE(platform::FileExists(out));
                    EXPECT_EQ(view.edits[EditId::Edit4], "");
                    EXPECT_EQ(view.edits[EditId::Edit8], "");
                }
                EXPECT_EQ(view.edits[EditId::Edit2], out);
                EXPECT_EQ(Leftovers(), std::vector<std::string>{});
                // A failed run writes neither an info file nor a history record.
                EXPECT_FALSE(platform::FileExists(out + ".~~~"));
                EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
            }
        }
    }
}

TEST_F(KeptFilesTest, ACompletedRunReplacesTheOutputAndTheInfoFileAndThenSaysSo) {
    const std::string out = data + "out.bin";
    WriteFile(out, "old output");
    WriteFile(out + ".~~~", "old info");
    Start();
    Type(EditId::Edit1, input);
    Type(EditId::Edit2, out);
    view.confirmAnswers = {true};
    Run();
    // ASSERT leaves the test here on failure, and exceptions[0] is evaluated only then, so the
    // index is never used on an empty list.
    ASSERT_TRUE(view.exceptions.empty()) << view.exceptions[0];
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
    EXPECT_EQ(ReadFile(out), ReadFile(text)) << "the new output is not the whole encoded input";
    // Seven bytes from the start are enough to tell the new info file from "old info".
    EXPECT_EQ(ReadFile(out + ".~~~")->substr(0, 7), std::string(FormText::DateLabel));
    EXPECT_EQ(view.statusTexts, (std::vector<std::string>{std::string(FormText::Encoding),
                                                          std::string(FormText::EncodingDone)}));
    EXPECT_EQ(view.edits[EditId::Edit4], SizeDisplay(FileSizeOf(out), {",", "."}));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A file that appears at a new output's name while the run writes is another program's: the run
// does not replace it, fails at its very end, and the status line never says it finished.
TEST_F(KeptFilesTest, AFileThatAppearsAtTheOutputDuringTheRunIsNotReplaced) {
    const std::string out = data + "out.bin";
    env.createOutput = [](const std::string& path, bool replace) {
        // The order is the point: the output is opened while its name is still free, and the other
        // file takes that name afterwards. The clash can therefore show only when the finished
        // output is put in place.
        auto file = CreateOutputFile(path, replace);
        WriteFile(path, "another program's file");
        return file;
    };
    Start();
    Type(EditId::Edit1, input);
    Type(EditId::Edit2, out);
    Run();
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"File exists."});
    EXPECT_TRUE(view.infos.empty());
    // The done status is missing because it may be set only after the output has its final name.
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{std::string(FormText::Encoding)});
    EXPECT_EQ(ReadFile(out), "another program's file");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_FALSE(platform::FileExists(out + ".~~~"));
}

// The info file's lines go aside too: a fault at any of its bytes leaves the old info file as
// it was and takes the history record with it, while the completed output stays.
TEST_F(KeptFilesTest, AFailedInfoFileLeavesTheOldOneAndNoTemporary) {
    const std::string out = data + "out.bin";
    const std::string info = out + ".~~~";
    // Each offset must lie within the info file's text; one beyond its end would cause no fault,
    // and the expected "Disk full." would not come.
    for (const std::int64_t failAt : {0, 1, 30, 100, 150}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE("info file fails at byte " + std::to_string(failAt) +
                         (existed ? ", replacing" : ""));
            (void)platform::DeleteFile(out);
            (void)platform::DeleteFile(info);
            if (existed)
                WriteFile(info, "the old info file\r\n");
            view = FakeView{};
            env.createTextFile = [failAt](const std::string& path) {
                auto disk = std::make_unique<kit::FaultyOutput>(
                    platform::CreatePendingFile(path, platform::OutputRules::Replacing(true)));
                // The fault has to be set before the next line, which moves the file away and
                // leaves disk empty.
                disk->Faults().writeFailAt = failAt;
                return TextFileOver(std::move(disk));
            };
            form.reset();
            Start();
            Type(EditId::Edit1, input);
            Type(EditId::Edit2, out);
            Run();
            EXPECT_EQ(view.exceptions, std::vector<std::string>{"Disk full."});
            EXPECT_TRUE(view.infos.empty());
            // The output was already complete when the info file failed, so it stays in place and
            // is whole.
            EXPECT_EQ(ReadFile(out), ReadFile(text));
            if (existed)
                EXPECT_EQ(ReadFile(info), "the old info file\r\n");
            else
                EXPECT_FALSE(platform::FileExists(info));
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            EXPECT_FALSE(platform::FileExists(prog + "~History.~~~"));
        }
    }
}

} // namespace
} // namespace tarvimo::test
