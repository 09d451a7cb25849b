// Every name of the kit's table on the command line, in a folder of the same name: both ways,
// both methods, through files and standard handles; in-process on every build, and on POSIX the
// built program itself with the names' bytes in its argv.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CliTestSupport.h"
#include "cli/TerminalText.h"
#include "kit/Names.h"
#include "support/Cp1251.h"
#include "support/Files.h"

#ifndef _WIN32
#include <stdlib.h>
#include <sys/wait.h>
#endif

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;

// The folder's entries by their 1251 names, sorted.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kit::NativePath(dir), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(kit::Name1251(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string Data(const kit::TestName& name) {
    return "the bytes of " + name.text + std::string(3000, '\xA5');
}

class CliNames : public ScratchDir {};

TEST_F(CliNames, EveryNameWorksBothWaysInAFolderOfItsName) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        const std::string dir = P(name.text) + PathDelim;
        std::error_code ec;
        fs::create_directory(kit::NativePath(P(name.text)), ec);
        const std::string in = dir + name.text;
        WriteFile(in, Data(name));
        if (ReadFile(in) != Data(name)) {
            // Wine stores no lone surrogate: each way fails plainly and makes nothing anywhere.
            const std::string plain = P("plain.bin");
            std::vector<std::string> before = Entries(tmp_.Path());
            before.push_back("plain.bin");
            std::sort(before.begin(), before.end());
            WriteFile(plain, "abc");
            FakeConsole enc, dec;
            EXPECT_EQ(enc.Run({"encode", "--mime", in, P("x.txt")}), kFailed);
            EXPECT_EQ(enc.err.rfind("tarvimo-cli: " + Shown(in) + ": ", 0), 0u) << enc.err;
            EXPECT_EQ(dec.Run({"encode", "--mime", plain, P(name.text)}), kFailed);
            EXPECT_EQ(dec.err.rfind("tarvimo-cli: " + Shown(P(name.text)) + ": cannot be created", 0), 0u)
                << dec.err;
            EXPECT_EQ(enc.err.find("I/O error"), std::string::npos);
            EXPECT_EQ(Entries(tmp_.Path()), before);
            fs::remove(kit::NativePath(plain), ec);
            continue;
        }
        for (const char* method : {"--uu", "--mime"}) {
            SCOPED_TRACE(method);
            FakeConsole enc, dec, fromStdin, toStdout;
            EXPECT_EQ(enc.Run({"encode", method, "-f", in, in + ".txt"}), kDone) << enc.err;
            EXPECT_EQ(dec.Run({"decode", method, "-f", in + ".txt", dir + "back " + name.text}), kDone)
                << dec.err;
            EXPECT_EQ(ReadFile(dir + "back " + name.text), Data(name));

            fromStdin.stdinBytes = ReadFile(in + ".txt");
            EXPECT_EQ(fromStdin.Run({"decode", method, "-f", "-", dir + "piped " + name.text}), kDone);
            EXPECT_EQ(ReadFile(dir + "piped " + name.text), Data(name));
            EXPECT_EQ(toStdout.Run({"encode", method, in, "-"}), kDone);
            EXPECT_EQ(toStdout.stdoutBytes, ReadFile(in + ".txt"));
        }
        EXPECT_EQ(Entries(dir),
                  Sorted({name.text, name.text + ".txt", "back " + name.text, "piped " + name.text}));

        FakeConsole missing;
        EXPECT_EQ(missing.Run({"encode", "--uu", dir + "no " + name.text, dir + "x"}), kFailed);
        EXPECT_EQ(missing.err, "tarvimo-cli: " + Shown(dir + "no " + name.text) + ": no such file\n");
    }
}

// Two names the code page lacks alike used to become the same "?" name: each must be its own file.
TEST_F(CliNames, NamesTheCodePageLacksNeverShareAnOutput) {
    WriteFile(P("a.bin"), "first");
    WriteFile(P("b.bin"), "second");
    const std::string japan = kit::Cp("日本.bin"), china = kit::Cp("中国.bin");
    FakeConsole one, two;
    EXPECT_EQ(one.Run({"encode", "--mime", P("a.bin"), P(japan)}), kDone);
    EXPECT_EQ(two.Run({"encode", "--mime", P("b.bin"), P(china)}), kDone) << two.err;
    EXPECT_EQ(ReadFile(P(japan)), "Zmlyc3Q=\r\n");
    EXPECT_EQ(ReadFile(P(china)), "c2Vjb25k\r\n");
}

#ifndef _WIN32

// A Windows name's lone surrogate (from settings written there) is no POSIX name: a plain error,
// and nothing made under a name like it.
TEST_F(CliNames, ATextNoPosixNameStandsForIsAPlainError) {
    WriteFile(P("plain.bin"), "abc");
    for (const kit::TestName& name : kit::NameTable()) {
        if (!name.bytes.empty())
            continue;
        SCOPED_TRACE(name.label);
        FakeConsole in, out;
        EXPECT_EQ(in.Run({"encode", "--uu", P(name.text), P("x.txt")}), kFailed);
        EXPECT_EQ(in.err, "tarvimo-cli: " + Shown(P(name.text)) + ": no such file\n");
        EXPECT_EQ(out.Run({"encode", "--uu", P("plain.bin"), P(name.text)}), kFailed);
        EXPECT_EQ(out.err, "tarvimo-cli: " + Shown(P(name.text)) +
                               ": cannot be created: not a name this file system can hold\n");
        EXPECT_EQ(Entries(tmp_.Path()), (std::vector<std::string>{"plain.bin"}));
    }
}

// The program as a user runs it: each name's bytes reach argv through the environment, so no
// shell quoting stands between the table and the program.
class CliNamesProcess : public ScratchDir {
protected:
    int Sh(const std::string& command) {
        const std::string cmd = "cd '" + tmp_.FsPath().string() + "' && CLI='" TARVIMO_CLI_PATH "' && { " +
                                command + " ; } 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        err = ReadFile(P("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err;
};

TEST_F(CliNamesProcess, TheProgramTakesEveryNameAsItsBytes) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        ASSERT_EQ(::setenv("N", name.bytes.c_str(), 1), 0);
        std::error_code ec;
        ASSERT_TRUE(fs::create_directory(kit::NativePath(P(name.text)), ec)) << ec.message();
        const std::string dir = P(name.text) + PathDelim;
        WriteFile(dir + name.text, Data(name));

        EXPECT_EQ(Sh(R"($CLI encode --uu "$N/$N" "$N/$N.txt" && $CLI decode --uu "$N/$N.txt" "$N/back $N")"),
                  0)
            << err;
        EXPECT_EQ(Sh(R"($CLI encode --mime - - <"$N/$N" | $CLI decode --mime - "$N/piped $N")"), 0) << err;
        EXPECT_EQ(Sh(R"($CLI encode --mime "$N/$N" - | $CLI decode --mime -f - "$N/$N.txt")"), 0) << err;
        EXPECT_EQ(ReadFile(dir + "back " + name.text), Data(name));
        EXPECT_EQ(ReadFile(dir + "piped " + name.text), Data(name));
        EXPECT_EQ(ReadFile(dir + name.text + ".txt"), Data(name));
        EXPECT_EQ(Entries(dir),
                  Sorted({name.text, name.text + ".txt", "back " + name.text, "piped " + name.text}));

        // A message names the file by the bytes it was given.
        EXPECT_EQ(Sh(R"($CLI encode --uu "$N/no $N" "$N/x")"), 1);
        EXPECT_EQ(err,
                  "tarvimo-cli: " + Utf8From1251(Shown(Cp1251FromUtf8(name.bytes + "/no " + name.bytes))) +
                      ": no such file\n");
    }
    ::unsetenv("N");
}

#endif

} // namespace
} // namespace tarvimo::cli::test
