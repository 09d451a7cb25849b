// The window's process killed in the middle of a run that replaces a file, as a crash or a
// power cut would end it: the old file is whole afterwards, and at most the hidden temporary
// of the unfinished run lies beside it.
#ifndef _WIN32
#include <csignal>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FormFixture.h"
#include "kit/SlowStream.h"

namespace tarvimo::faults {
namespace {

using KilledRunTest = FormFaultTest;

// Runs the job in a child that stops for good once it has read `stopAt` bytes of its input, and
// kills it there. False when the child never got that far.
bool KillDuringRun(const std::string& prog, const std::string& in, const std::string& out, Action action,
                   std::int64_t stopAt)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        FormJob job(prog);
        job.env.openInput = [&](const std::string& path) {
            auto slow = std::make_unique<kit::SlowStream>(ReadFile(path).value_or(""), 64 * 1024);
            slow->beforeRead = [&](std::int64_t position) {
                if (position < stopAt)
                    return;
                (void)!::write(ready[1], "1", 1);
                for (;;)
                    ::pause();
            };
            return slow;
        };
        (void)job.Run(in, out, action, kMime, {true});
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool reached = pid > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return reached;
}

TEST_F(KilledRunTest, TheFileTheRunWasToReplaceIsWholeAfterAKill)
{
    const std::string plain = Bytes(4 << 20, 6);
    const std::string old = Bytes(20000, 1);
    for (const Action action : {kEncode, kDecode}) {
        SCOPED_TRACE(action == kEncode ? "encode" : "decode");
        const std::string input = action == kEncode ? plain : Encoded(plain, kMime);
        WriteFile(in, input);
        const std::string out = tmp / "old.bin";
        WriteFile(out, old);
        // Three quarters through: megabytes of the new file have gone to the disk by then.
        ASSERT_TRUE(KillDuringRun(prog, in, out, action, static_cast<std::int64_t>(input.size() * 3 / 4)))
            << "the run never got under way";

        EXPECT_EQ(ReadFile(out), old) << "the file the run was to replace is not whole";
        const auto temporaries = Temporaries(tmp.Path());
        ASSERT_LE(temporaries.size(), 1u);
        for (const auto& name : temporaries) {
            EXPECT_GT(ReadFile(tmp / name).value_or("").size(), 0u) << "the kill came before the run wrote";
            std::remove((tmp / name).c_str());
        }
        EXPECT_FALSE(Exists(out + ".~~~"));
        EXPECT_FALSE(Exists(History()));
    }
}

} // namespace
} // namespace tarvimo::faults
#endif
