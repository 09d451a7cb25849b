// The built program through a shell: real pipes, a full device, a file size limit, names in
// UTF-8. Native runs only.
#include <gtest/gtest.h>

#include <string>

#include "CliTestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace tarvimo::cli::test {
namespace {

#ifndef _WIN32

// Each test gets its own scratch directory from ScratchDir and drives the built program through
// Sh, then judges it by the exit status, the text in err and the files it leaves.
class CliProcess : public ScratchDir {
protected:
    // Runs a shell command in the scratch directory with $CLI set; gives its exit status and
    // keeps its standard error.
    int Sh(const std::string& command) {
        // The braces make one redirection gather the standard error of all stages of a pipeline.
        // It is opened after the cd, so stderr.txt lands in the scratch directory.
        const std::string cmd = "cd '" + tmp_.FsPath().string() + "' && CLI='" TARVIMO_CLI_PATH "' && { " +
                                command + " ; } 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        // The redirection truncates stderr.txt on each call, so err holds the last command's text
        // alone.
        err = ReadFile(P("stderr.txt"));
        // std::system gives a wait status, not an exit code, so the code has to be unpacked; -1
        // stands for a shell that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err;
};

// A fixed seed gives the same bytes on each run. The top byte of x is taken because the low bits
// of such a generator repeat after a short cycle. With a 32-bit unsigned, 7 * 1103515245 + 12345
// wraps to 3429651764, whose top byte is 204, the first byte.
std::string Data(std::size_t n) {
    std::string s(n, '\0');
    unsigned x = 7;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST_F(CliProcess, PipesCarryBothMethodsBothWays) {
    WriteFile(P("in.bin"), Data(3'000'000));
    for (const char* method : {"--uu", "--mime"}) {
        const std::string m = method;
        // A pipeline's status is that of its last command, here cmp, so an encoder or decoder that
        // drops or alters bytes shows up as a mismatch.
        EXPECT_EQ(Sh("cat in.bin | $CLI encode " + m + " - - | $CLI decode " + m + " - - | cmp - in.bin"), 0)
            << method << ": " << err;
        // The second method finds text and back.bin from the first round, hence -f on both
        // commands. Decode's standard input is a regular file here, not a pipe.
        EXPECT_EQ(Sh("$CLI encode " + m + " -f in.bin text && $CLI decode " + m + " -f - back.bin <text"), 0)
            << err;
        EXPECT_EQ(ReadFile(P("back.bin")), ReadFile(P("in.bin")));
    }
}

TEST_F(CliProcess, AFullDeviceFailsTheRunAndIsNeverRemoved) {
    struct stat before {};
    ASSERT_EQ(::stat("/dev/full", &before), 0);
    // The small input fails on the last write; the large one on a write queued behind.
    for (const std::size_t size : {100'000, 3'000'000}) {
        SCOPED_TRACE(size);
        WriteFile(P("in.bin"), Data(size));
        EXPECT_EQ(Sh("$CLI encode --mime --force in.bin /dev/full"), 1);
        EXPECT_EQ(err, "tarvimo-cli: /dev/full: Disk full\n");
        struct stat after {};
        ASSERT_EQ(::stat("/dev/full", &after), 0);
        // A regular file put in the device's place would fail this check, and another device would
        // differ in st_rdev.
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        // Here the shell opens the device and the program sees just its standard output, so the
        // message names that instead of a path.
        EXPECT_EQ(Sh("$CLI encode --mime in.bin - >/dev/full"), 1);
        EXPECT_EQ(err, "tarvimo-cli: standard output: Disk full\n");
    }
}

TEST_F(CliProcess, AFileSizeLimitFailsTheRunAndTheHalfWrittenFileGoes) {
    WriteFile(P("in.bin"), Data(1'000'000));
    // The limit ends with the shell that std::system starts. Uuencoding 1,000,000 bytes gives more
    // than 1.3 million, far past 100 blocks. Crossing the limit raises SIGXFSZ, which by default
    // kills the process, so status 1 with a message requires that the write fail as an ordinary
    // error.
    EXPECT_EQ(Sh("ulimit -f 100 && $CLI encode --uu in.bin out.txt"), 1);
    EXPECT_EQ(err, "tarvimo-cli: out.txt: Disk full\n");
    EXPECT_FALSE(Exists(P("out.txt")));
}

TEST_F(CliProcess, AnUnreadableStandardInputFailsTheRunAndTheOldOutputStays) {
    WriteFile(P("out.txt"), "old");
    // The shell can open a directory for reading, but reading bytes from it fails, so the error
    // comes after the program has started. Just the prefix is compared below, since the rest is
    // the system's reason.
    EXPECT_EQ(Sh("$CLI decode --mime -f - out.txt <."), 1);
    EXPECT_TRUE(err.starts_with("tarvimo-cli: standard input: ")) << err;
    EXPECT_EQ(ReadFile(P("out.txt")), "old");
}

TEST_F(CliProcess, CyrillicNamesWorkAndErrorsShowThemInUtf8) {
    // The helper takes the name in Windows-1251, while the shell gets the UTF-8 bytes of the
    // command literal; both must reach the same file.
    WriteFile(P(kit::Cp("данные.bin")), "abc");
    EXPECT_EQ(Sh("$CLI encode --mime данные.bin текст.txt"), 0) << err;
    EXPECT_EQ(ReadFile(P(kit::Cp("текст.txt"))), "YWJj\r\n");
    EXPECT_EQ(Sh("$CLI encode --mime нет.bin x.txt"), 1);
    EXPECT_EQ(err, "tarvimo-cli: нет.bin: no such file\n");
}

TEST_F(CliProcess, ExitCodesOfTheWholeProgram) {
    WriteFile(P("in.bin"), "abc");
    EXPECT_EQ(Sh("$CLI --version >/dev/null"), 0);
    EXPECT_EQ(Sh("$CLI encode --uu in.bin"), 2);
    EXPECT_EQ(Sh("$CLI encode --uu in.bin in.bin"), 1);
    // The backticks are in single quotes, or the shell would run them as a command. A line that
    // opens with a backtick has length zero and ends the data; xx then stands where the end line
    // belongs, which costs a warning but not the exit status.
    EXPECT_EQ(Sh("printf '```\\r\\nxx\\r\\n' | $CLI decode --uu - out.bin"), 0);
    EXPECT_EQ(err, "tarvimo-cli: standard input: warning: No end line.\n");
}

#else

TEST(CliProcess, NeedsAPosixShell) {
    GTEST_SKIP() << "the process tests run on the native build";
}

#endif

} // namespace
} // namespace tarvimo::cli::test
