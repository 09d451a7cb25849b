// The built program interrupted in the middle of a run by a real signal, with its input a FIFO
// that the test feeds: no temporary is left, the old file is as it was, and the exit status is
// the signal's. Also a FIFO as OUTPUT, which needs no --force. POSIX only.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliTestSupport.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarvimo::cli::test {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

class CliInterrupt : public ScratchDir {
protected:
    // Starts the program in the scratch folder with stdin and stdout on /dev/null and stderr to
    // a file; gives its process id.
    pid_t Start(const std::vector<std::string>& args) {
        const std::string dir = tmp_.FsPath().string();
        const std::string errPath = dir + "/stderr.txt";
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(TARVIMO_CLI_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TARVIMO_CLI_PATH, argv.data());
        ::_exit(127);
    }

    // The temporaries in `sub` (the scratch folder when empty).
    [[nodiscard]] std::vector<std::string> Temporaries(const std::string& sub = {}) const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(tmp_.FsPath() / sub))
            if (e.path().filename().string().starts_with(".tarvimo-"))
                found.push_back(e.path().string());
        return found;
    }

    // Waits, up to a bound that only a broken program reaches, until a temporary exists.
    [[nodiscard]] bool AwaitTemporary() const {
        for (int i = 0; i < 1000; ++i) {
            if (!Temporaries().empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Base64 lines of 76 characters, many of them: far more than the program writes before it is
// interrupted, and never an end.
std::string Base64Lines(std::size_t lines) {
    std::string line(76, 'Q');
    line += "\r\n";
    std::string out;
    for (std::size_t i = 0; i < lines; ++i)
        out += line;
    return out;
}

TEST_F(CliInterrupt, ASignalRemovesTheTemporariesAndLeavesTheOldFile) {
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string head; // what the FIFO gets first
    } runs[] = {
        {"decode", {"decode", "--mime", "-f", "feed", "out.bin"}, ""},
        {"extract",
         {"extract", "-f", "-C", "out", "feed"},
         "From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
         "--b\r\nContent-Type: application/octet-stream; name=\"out.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n"},
    };
    for (const auto& run : runs) {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(run.label) + " " + ::strsignal(sig));
            fs::remove_all(tmp_.FsPath() / "out");
            fs::create_directories(tmp_.FsPath() / "out");
            WriteFile(P("out.bin"), "old");
            WriteFile(P("out/out.bin"), "old");
            fs::remove(tmp_.FsPath() / "feed");
            ASSERT_EQ(::mkfifo((tmp_.FsPath() / "feed").c_str(), 0600), 0);

            const pid_t pid = Start(run.args);
            ASSERT_GT(pid, 0);
            const int feed = ::open((tmp_.FsPath() / "feed").c_str(), O_WRONLY);
            ASSERT_GE(feed, 0);
            const std::string bytes = run.head + Base64Lines(20'000);
            ASSERT_EQ(::write(feed, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            EXPECT_TRUE(AwaitTemporary()) << ReadFile(P("stderr.txt"));

            ASSERT_EQ(::kill(pid, sig), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ::close(feed);
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, sig);
            EXPECT_EQ(Temporaries(), std::vector<std::string>{});
            EXPECT_EQ(ReadFile(P("out.bin")), "old");
            EXPECT_EQ(ReadFile(P("out/out.bin")), "old");
        }
    }
}

// A signal the shell had the program ignore (nohup, a background job) stays ignored: the run
// goes on to its end.
TEST_F(CliInterrupt, AnIgnoredSignalStaysIgnored) {
    ASSERT_EQ(::mkfifo((tmp_.FsPath() / "feed").c_str(), 0600), 0);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &old), 0);
    const pid_t pid = Start({"decode", "--mime", "feed", "out.bin"});
    ::sigaction(SIGHUP, &old, nullptr);
    ASSERT_GT(pid, 0);
    const int feed = ::open((tmp_.FsPath() / "feed").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    const std::string bytes = Base64Lines(100);
    ASSERT_EQ(::write(feed, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(AwaitTemporary());
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ::close(feed);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFile(P("stderr.txt"));
    EXPECT_EQ(ReadFile(P("out.bin")).size(), 100u * 57);
}

TEST_F(CliInterrupt, AFifoAsOutputNeedsNoForce) {
    WriteFile(P("in.bin"), "abc");
    ASSERT_EQ(::mkfifo((tmp_.FsPath() / "pipe").c_str(), 0600), 0);
    const pid_t pid = Start({"encode", "--mime", "in.bin", "pipe"});
    ASSERT_GT(pid, 0);
    const int pipe = ::open((tmp_.FsPath() / "pipe").c_str(), O_RDONLY);
    ASSERT_GE(pipe, 0);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(pipe);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(P("stderr.txt"));
    EXPECT_EQ(got, "YWJj\r\n");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

#endif

} // namespace
} // namespace tarvimo::cli::test
