// A long run in the Win32 window: messages from the system and other threads are answered
// from inside it, the user's input is dropped, the progress shows on the status line and the
// taskbar button (or the button is skipped where the shell has none), and a session end waits.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "../../platform/Platform.h"
#include "Harness.h"
#include "kit/FakeClock.h"
#include "kit/SlowStream.h"

namespace tarvimo::win32::test {
namespace {

constexpr int kPieces = 40;
constexpr std::size_t kPiece = 4096;

struct TaskbarCalls {
    std::vector<std::uint64_t> shown; // the done counts shown, in order
    std::uint64_t total = 0;
    int hides = 0;
};

class RecordingTaskbar final : public TaskbarButton {
public:
    explicit RecordingTaskbar(TaskbarCalls& calls) : calls_(calls) {}
    void ShowProgress(HWND, std::uint64_t done, std::uint64_t total) override {
        calls_.shown.push_back(done);
        calls_.total = total;
    }
    void HideProgress(HWND) override { ++calls_.hides; }

private:
    TaskbarCalls& calls_;
};

enum class Shell { Recording, Missing, System };

class RunTest : public WindowTest {
protected:
    void SetUp() override {}

    void OpenWith(Shell shell) {
        adjust = [this, shell](FormEnvironment& env, ViewHooks& hooks) {
            env.clock = clock.Reader();
            env.openInput = [this](const std::string& path) -> std::unique_ptr<TStream> {
                auto slow = std::make_unique<kit::SlowStream>(ReadFile(path).value_or(""), kPiece);
                slow->beforeRead = [this](std::int64_t position) {
                    clock.Advance(100);
                    if (duringRun) {
                        duringRun(static_cast<int>(position / static_cast<std::int64_t>(kPiece)));
                    }
                };
                return slow;
            };
            if (shell == Shell::Recording) {
                hooks.taskbar = [this] { return std::make_unique<RecordingTaskbar>(taskbar); };
            } else if (shell == Shell::Missing) {
                hooks.taskbar = [] { return std::unique_ptr<TaskbarButton>(); };
            }
        };
        Open();
        input = dir.Path() + "in.bin";
        WriteFile(input, std::string(kPieces * kPiece, 'q'));
        Type(EditId::Edit1, input);
        Type(EditId::Edit2, dir.Path() + "out.txt");
        bar = FindWindowExW(Ctl(IdStatusBar1), nullptr, PROGRESS_CLASSW, nullptr);
        ASSERT_NE(bar, nullptr);
    }

    // The shell says the button exists, as it does once the window shows on the taskbar.
    void ButtonCreated() { SendMessageW(Main(), TaskbarButtonCreatedMessage(), 0, 0); }

    kit::FakeClock clock;
    std::function<void(int piece)> duringRun;
    TaskbarCalls taskbar;
    std::string input;
    HWND bar = nullptr;
};

TEST_F(RunTest, AMessageFromAnotherThreadIsAnsweredBeforeTheRunEnds) {
    OpenWith(Shell::Recording);
    std::atomic<bool> sending{false};
    std::atomic<bool> answered{false};
    std::atomic<LRESULT> length{-1};
    std::thread other;
    int answeredAt = -1;
    const HWND main = Main();
    duringRun = [&](int piece) {
        if (piece == 2) {
            other = std::thread([&, main] {
                sending = true;
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(main, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 20000, &result) != 0) {
                    length = static_cast<LRESULT>(result);
                }
                answered = true;
            });
            while (!sending) {
                Sleep(1);
            }
            Sleep(50); // the message is in the queue by now
        } else if (piece > 2 && answeredAt < 0) {
            // The window handled it when the previous piece's tick kept it alive; the other
            // thread only has to come back. Bounded, so that a window that never answers fails.
            for (int i = 0; i < 2000 && !answered; ++i) {
                Sleep(5);
            }
            if (answered) {
                answeredAt = piece;
            }
        }
    };
    Click(IdButton1);
    if (other.joinable()) {
        other.join();
    }
    EXPECT_EQ(answeredAt, 3);
    EXPECT_EQ(length.load(), GetWindowTextLengthW(Main()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Cp("Готово !"));
}

TEST_F(RunTest, InputSentDuringTheRunIsIgnored) {
    OpenWith(Shell::Recording);
    const HWND decode = Ctl(RadioItemId(RadioId::RGAction, 1));
    const HWND edit2 = Ctl(IdOf(EditId::Edit2));
    const auto postInput = [&] {
        PostMessageW(decode, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(decode, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PostMessageW(edit2, WM_KEYDOWN, 'X', 0);
        PostMessageW(edit2, WM_CHAR, 'x', 0);
        PostMessageW(Main(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    };
    duringRun = [&](int piece) {
        if (piece == 2) {
            postInput();
            PostMessageW(Main(), WM_CLOSE, 0, 0);
            PostMessageW(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
            // A click on the run button that reached the window anyway starts no second run.
            PostMessageW(Main(), WM_COMMAND, MAKEWPARAM(IdButton1, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Ctl(IdButton1)));
        }
    };
    Click(IdButton1);
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(boxes.size(), 1u); // "Готово !" once, and no overwrite question of a second run
    EXPECT_EQ(boxes[0].text, Cp("Готово !"));
    EXPECT_FALSE(Checked(RadioItemId(RadioId::RGAction, 1)));
    EXPECT_EQ(Text(IdOf(EditId::Edit2)), dir.Path() + "out.txt");
    EXPECT_FALSE(Exists(dir.Path() + "tarvimo.ini")); // no close query saved the settings

    // The same input with no run under way reaches the window, so the test above can fail: the
    // click picks decoding, and Alt+F4 closes the window, saving that choice.
    postInput();
    Pump();
    EXPECT_EQ(Main(), nullptr);
    const auto ini = ReadFile(dir.Path() + "tarvimo.ini");
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("Action=1\r\n"), std::string::npos) << *ini;
}

TEST_F(RunTest, TheProgressShowsOnTheStatusLineAndTheButtonThenGoes) {
    OpenWith(Shell::Recording);
    // Before the shell has made the button, nothing is asked of it.
    Click(IdButton1);
    EXPECT_TRUE(taskbar.shown.empty());
    EXPECT_EQ(taskbar.hides, 0);

    ButtonCreated();
    std::vector<int> positions;
    duringRun = [&](int) {
        if (IsWindowVisible(bar)) {
            positions.push_back(static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)));
        }
    };
    boxAnswers.push_back(IDOK); // replace the output of the run before
    Click(IdButton1);
    ASSERT_GE(positions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_LT(positions.front(), positions.back());
    EXPECT_FALSE(IsWindowVisible(bar));
    ASSERT_GE(taskbar.shown.size(), 2u);
    EXPECT_TRUE(std::is_sorted(taskbar.shown.begin(), taskbar.shown.end()));
    EXPECT_EQ(taskbar.total, kPieces * kPiece);
    EXPECT_EQ(taskbar.hides, 1);
}

TEST_F(RunTest, AMissingOrStubbedTaskbarLeavesTheRunAsItIs) {
    for (const Shell shell : {Shell::Missing, Shell::System}) {
        SCOPED_TRACE(shell == Shell::Missing ? "missing" : "the system's");
        if (window) {
            window.reset();
            Pump();
        }
        boxes.clear();
        (void)platform::DeleteFile(dir.Path() + "out.txt");
        OpenWith(shell);
        ButtonCreated();
        bool shown = false;
        duringRun = [&](int) { shown = shown || IsWindowVisible(bar); };
        Click(IdButton1);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(IsWindowVisible(bar));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Cp("Готово !"));
    }
}

TEST_F(RunTest, ASessionEndDuringTheRunWaitsAndSavesTheSettingsAfterIt) {
    OpenWith(Shell::Recording);
    LRESULT answer = -1;
    bool savedDuring = true;
    duringRun = [&](int piece) {
        if (piece == 5) {
            answer = SendMessageW(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            savedDuring = Exists(dir.Path() + "tarvimo.ini");
        }
    };
    Click(IdButton1);
    EXPECT_EQ(answer, FALSE);
    EXPECT_FALSE(savedDuring);
    EXPECT_TRUE(Exists(dir.Path() + "tarvimo.ini"));
    ASSERT_NE(Main(), nullptr);
    // Asked again once the run is over, the window lets the session end.
    EXPECT_EQ(SendMessageW(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
}

} // namespace
} // namespace tarvimo::win32::test
