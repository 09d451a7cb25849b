// A run that lasts: the window kept answering, its progress shown only once the run has lasted,
// never after the codec's end, always taken away at the end, and no input let through meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../platform/FileSystem.h"
#include "FormText.h"
#include "RunWatch.h"
#include "TestSupport.h"
#include "kit/FakeClock.h"
#include "kit/SlowStream.h"

namespace tarvimo::test {
namespace {

const std::string Sep(1, PathDelim);

class RunProgressTest : public FormTest {
protected:
    RunProgressTest() {
        data = tmp / ("data" + Sep);
        ForceDirs(data);
        input = data + "in.bin";
        WriteFile(input, Bytes(kInputBytes));
        env.clock = fakeClock.Reader();
        // Every piece of the input comes `step` ms after the one before.
        env.openInput = [this](const std::string& path) -> std::unique_ptr<TStream> {
            auto slow = std::make_unique<kit::SlowStream>(ReadFile(path).value_or(""), kPiece);
            slow->beforeRead = [this](std::int64_t) { fakeClock.Advance(step); };
            if (readFailAt < 0)
                return slow;
            auto faulty = std::make_unique<FaultyStream>(std::move(slow));
            faulty->readFailAt = readFailAt;
            return faulty;
        };
        Start();
        Type(EditId::Edit1, input);
        Type(EditId::Edit2, data + "out.txt");
    }

    // The entries of the run's record that begin with `what`.
    [[nodiscard]] std::vector<std::string> Calls(const std::string& what) const {
        std::vector<std::string> found;
        for (const std::string& c : view.runCalls)
            if (c.rfind(what, 0) == 0)
                found.push_back(c);
        return found;
    }

    static constexpr int kInputBytes = 40 * 4096;
    static constexpr std::size_t kPiece = 4096;
    kit::FakeClock fakeClock;
    std::int64_t step = 100;
    std::int64_t readFailAt = -1;
    std::string data;
    std::string input;
};

TEST_F(RunProgressTest, ALongRunShowsRisingProgressUntilTheCodecsEndThenTakesItAway) {
    struct Case {
        const char* name;
        int action;
        const char* begin;
        const char* end;
    };
    for (const Case& c : {Case{"encode", 0, FormText::Encoding.data(), FormText::EncodingDone.data()},
                          Case{"decode", 1, FormText::Decoding.data(), FormText::DecodingDone.data()}}) {
        SCOPED_TRACE(c.name);
        view.runCalls.clear();
        if (c.action == 1) {
            // The text just written is the input; its own progress is counted on it.
            Type(EditId::Edit1, data + "out.txt");
            Type(EditId::Edit2, data + "back.bin");
        }
        view.items[RadioId::RGAction] = c.action;
        const std::int64_t total = FileSizeOf(view.EditText(EditId::Edit1));
        Run();
        ASSERT_EQ(view.exceptions, std::vector<std::string>{});

        const std::vector<std::string>& calls = view.runCalls;
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls.front(), "status " + std::string(c.begin));
        ASSERT_EQ(calls[calls.size() - 2], "status " + std::string(c.end)); // nothing between these two
        EXPECT_EQ(calls.back(), "ended shown");
        // Each piece moves the clock 100 ms: the first ticks come before half a second has gone,
        // and only keep the window alive.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[1], "alive");
        std::int64_t last = 0;
        int progress = 0;
        for (const std::string& p : Calls("progress ")) {
            const std::string counts = p.substr(9);
            const std::int64_t done = std::atoll(counts.c_str());
            EXPECT_EQ(counts.substr(counts.find('/') + 1), std::to_string(total)) << p;
            EXPECT_GT(done, last) << p;
            EXPECT_LE(done, total) << p;
            last = done;
            ++progress;
        }
        EXPECT_GE(progress, 2);
        EXPECT_FALSE(form->Running());
        if (c.action == 0)
            Type(EditId::Edit2, data + "out.txt");
        view.confirmAnswers.push_back(true); // the next run replaces this output
    }
}

TEST_F(RunProgressTest, ProgressComesOnlyAfterHalfASecond) {
    struct Case {
        const char* name;
        std::int64_t step;
        bool shown;
    };
    // 40 pieces, a tick at every piece: 10 ms each is 400 ms in all, 15 ms each is 600.
    for (const Case& c :
         {Case{"clock standing", 0, false}, Case{"400 ms", 10, false}, Case{"600 ms", 15, true}}) {
        SCOPED_TRACE(c.name);
        view.runCalls.clear();
        step = c.step;
        view.confirmAnswers.push_back(true);
        Type(EditId::Edit2, data + "out.txt");
        Run();
        EXPECT_EQ(view.runCalls.back(), c.shown ? "ended shown" : "ended quiet");
        EXPECT_EQ(Calls("progress ").empty(), !c.shown);
        if (c.step == 0) {
            // A quick run: nothing but what it always showed.
            EXPECT_EQ(view.runCalls, (std::vector<std::string>{
                                         "status " + std::string(FormText::Encoding),
                                         "status " + std::string(FormText::EncodingDone), "ended quiet"}));
        }
    }
}

TEST_F(RunProgressTest, AFailedRunTakesItsProgressAwayAndLetsTheNextRunStart) {
    readFailAt = 30 * 4096;
    Run();
    EXPECT_EQ(view.exceptions.size(), 1u);
    EXPECT_TRUE(view.infos.empty());
    EXPECT_FALSE(Calls("progress ").empty());
    EXPECT_EQ(view.runCalls.back(), "ended shown");
    EXPECT_FALSE(form->Running());

    readFailAt = -1;
    view.runCalls.clear();
    view.confirmAnswers.push_back(true);
    Type(EditId::Edit2, data + "out.txt");
    Run();
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
    EXPECT_EQ(view.runCalls.back(), "ended shown");
}

// What the user or the system does while the view keeps the window alive.
TEST_F(RunProgressTest, NothingTheUserDoesDuringTheRunReachesTheForm) {
    const std::string ini = prog + "tarvimo.ini";
    const std::string edit3 = view.EditText(EditId::Edit3);
    int during = 0;
    view.whileAlive = [&] {
        ++during;
        EXPECT_TRUE(form->Running());
        form->Clicked(ButtonId::Button1); // a second run
        form->Clicked(ButtonId::Button2); // defaults
        form->Clicked(ButtonId::Button3); // About
        form->Clicked(ButtonId::SpeedButton1);
        view.edits[EditId::Edit1] = "typed during the run";
        form->UserEdited(EditId::Edit1);
        view.edits[EditId::Edit1] = input;
        form->FileDropped(EditId::Edit1, data + "dropped.bin");
        EXPECT_FALSE(form->PageChanging(1));
        EXPECT_FALSE(form->CloseQuery());
    };
    Run();
    EXPECT_GT(during, 0);
    EXPECT_EQ(Calls("status ").size(), 2u); // one run, begun and ended
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
    EXPECT_EQ(view.abouts, 0);
    EXPECT_TRUE(view.dialogs.empty());
    EXPECT_EQ(view.items[RadioId::RGMethod], 1); // the defaults' reset would have set UU
    EXPECT_EQ(view.EditText(EditId::Edit1), input);
    EXPECT_EQ(view.EditText(EditId::Edit3), edit3);
    EXPECT_FALSE(platform::FileExists(ini)); // no close query saved the settings
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->CloseQuery()); // and afterwards the window closes as ever
    EXPECT_TRUE(platform::FileExists(ini));
}

TEST_F(RunProgressTest, ASessionEndDuringTheRunWaitsForItThenSavesTheSettings) {
    const std::string ini = prog + "tarvimo.ini";
    int asked = 0;
    view.whileAlive = [&] {
        if (asked++ == 0) {
            EXPECT_FALSE(form->SessionEnding());
            EXPECT_FALSE(platform::FileExists(ini));
        }
    };
    Run();
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(platform::FileExists(ini));
    EXPECT_EQ(view.infos, std::vector<std::string>{std::string(FormText::Done)});
    ASSERT_TRUE(platform::DeleteFile(ini));
    // Outside a run a session end is a close query.
    EXPECT_TRUE(form->SessionEnding());
    EXPECT_TRUE(platform::FileExists(ini));
}

} // namespace
} // namespace tarvimo::test
