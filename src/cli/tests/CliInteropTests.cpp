// The built program beside the standard tools, both ways: what encode writes is read back by
// sharutils' uudecode, coreutils' base64 and Python's binascii and email; what those tools and
// Python's email package write is read by extract and decode. Native runs only; a tool that is
// not installed is skipped with its name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace tarvimo::cli::test {
namespace {

#ifndef _WIN32

class Interop : public ScratchDir {
protected:
    int Sh(const std::string& command) {
        const std::string cmd = "cd '" + tmp_.FsPath().string() +
                                "' && CLI='" TARVIMO_CLI_PATH "' && TESTS='" TARVIMO_CLI_TESTS
                                "' && MAIL_TESTS='" TARVIMO_MAIL_TESTS "' && { " +
                                command + " ; } >stdout.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        out = ReadFile(P("stdout.txt"));
        err = ReadFile(P("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] bool Have(const std::string& tool) {
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string out, err;
};

struct Variant {
    const char* options;
    const char* method; // uu or base64, as the readers name it
};
const Variant kVariants[] = {
    {"--uu", "uu"},
    {"--uu --lf", "uu"},
    {"--mime", "base64"},
    {"--mime --lf", "base64"},
    {"--mime --wrap 76", "base64"},
    {"--mime --wrap 76 --lf", "base64"},
    {"--mime --wrap 0", "base64"},
    {"--mime --wrap 4 --lf", "base64"},
};

TEST_F(Interop, EveryVariantOfEncodeIsReadBackByTheStandardTools) {
    // Each standard tool reads every text written for its method; it prints the name of any text
    // it got wrong. sharutils' uudecode takes a CR in a begin-base64 block for a bad character:
    // it is given the LF variants of Base64 only (CR LF is what the window and the codec write).
    const struct {
        const char* tool;
        const char* check; // $T: the text, $M: its method; says the text's name on a mismatch
    } shells[] = {
        {"uudecode", "case \"$M$T\" in base64*crlf*) ;; *) uudecode -o back.bin $T && cmp -s back.bin "
                     "data.bin || echo $T;; esac"},
        {"base64", "[ $M = uu ] || { sed '1d;$d' $T | base64 -d -i >back.bin && cmp -s back.bin data.bin || "
                   "echo $T; }"},
    };
    // Nothing, one line and a bit, a long file.
    for (const std::size_t size : {0u, 46u, 100'000u}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        WriteFile(P("data.bin"), kit::Bytes(size, 5));
        std::string texts; // METHOD:NAME ...
        for (std::size_t i = 0; i < std::size(kVariants); ++i) {
            const Variant& v = kVariants[i];
            const std::string options = v.options;
            const std::string name =
                "t" + std::to_string(i) + (options.find("--lf") == std::string::npos ? "-crlf" : "-lf");
            ASSERT_EQ(Sh("$CLI encode -f --name out.bin " + options + " data.bin " + name), 0) << err;
            texts += std::string(" ") + v.method + ":" + name;
        }
        for (const auto& s : shells) {
            if (!Have(s.tool)) {
                std::cout << "[  SKIPPED ] " << s.tool << " is not installed\n";
                continue;
            }
            EXPECT_EQ(
                Sh(std::string("for mt in") + texts + "; do M=${mt%%:*}; T=${mt#*:}; " + s.check + "; done"),
                0)
                << err;
            EXPECT_EQ(out, "") << s.tool << " misread these texts";
        }
        if (!Have("python3")) {
            std::cout << "[  SKIPPED ] python3 is not installed\n";
            continue;
        }
        EXPECT_EQ(Sh("python3 -W ignore \"$TESTS/read_back.py\" data.bin" + texts), 0) << err;
        EXPECT_EQ(out, "") << "Python's binascii or email misread these texts";
    }
}

TEST_F(Interop, TextsOfTheStandardToolsAreReadByDecodeAndExtract) {
    if (!Have("uuencode"))
        GTEST_SKIP() << "sharutils' uuencode is not installed";
    WriteFile(P("data.bin"), kit::Bytes(70'000, 8));
    ASSERT_EQ(Sh("mkdir out && uuencode data.bin u.bin >u.txt && uuencode -m data.bin b.bin >b.txt"), 0)
        << err;
    // A pasted block inside a letter, with a signature after it.
    ASSERT_EQ(Sh("{ echo 'Hi,'; echo; cat u.txt; echo '-- '; echo 'Ann'; } >letter.txt"), 0);
    EXPECT_EQ(Sh("$CLI decode --uu letter.txt out && $CLI decode --mime b.txt out"), 0) << err;
    EXPECT_EQ(out, "out/u.bin\t70000\tuuencode\nout/b.bin\t70000\tbase64\n");
    EXPECT_EQ(Sh("cmp out/u.bin data.bin && cmp out/b.bin data.bin"), 0) << out;
    EXPECT_EQ(Sh("cd out && $CLI extract ../letter.txt ../b.txt"), 0) << err;
    EXPECT_EQ(out, "u.1.bin\t70000\tuuencode\nb.1.bin\t70000\tbase64\n");
    EXPECT_NE(err.find("u.bin exists; written as u.1.bin"), std::string::npos) << err;
    // The standard tools' own round trip of what uuencode wrote stays the reference.
    EXPECT_EQ(Sh("uudecode -o std.bin letter.txt && cmp std.bin data.bin"), 0) << err;
}

// Every fixture of the mail reader's generator (messages by Python's email package, mailboxes,
// news posts, damaged texts), extracted by the whole program: each file it expects is written,
// in order, with its bytes and method.
TEST_F(Interop, MessagesOfPythonsEmailPackageAreExtracted) {
    if (!Have("python3"))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(Sh("mkdir fixtures && python3 \"$MAIL_TESTS/make_messages.py\" fixtures"), 0) << err;
    ASSERT_EQ(Sh("cd fixtures && ls *.expect"), 0);
    std::istringstream cases(out);
    std::string expectName;
    int checked = 0;
    while (std::getline(cases, expectName)) {
        const std::string name = expectName.substr(0, expectName.size() - 7);
        SCOPED_TRACE(name);
        std::istringstream expect(ReadFile(P("fixtures/" + expectName)));
        std::vector<std::vector<std::string>> files;
        for (std::string line; std::getline(expect, line);) {
            std::vector<std::string> fields;
            std::istringstream f(line);
            for (std::string field; std::getline(f, field, '\t');)
                fields.push_back(field);
            files.push_back(fields);
        }
        const int code = Sh("rm -rf x && mkdir x && $CLI extract -C x fixtures/" + name + ".txt");
        std::istringstream lines(out);
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line)) << "file " << i << " not written; " << err;
            const auto tab = line.find('\t');
            const std::string path = kit::Cp(line.substr(0, tab).c_str()); // printed in UTF-8
            const std::string method = files[i].at(1) == "uu" ? "uuencode" : files[i].at(1);
            EXPECT_EQ(line.substr(line.rfind('\t') + 1), method) << line;
            EXPECT_EQ(ReadFile(P(path)), ReadFile(P("fixtures/" + name + "." + std::to_string(i) + ".bin")))
                << line;
            ++checked;
        }
        EXPECT_EQ(code, files.empty() ? 1 : 0) << "a text without files is a failed extract; " << err;
    }
    EXPECT_GT(checked, 10) << "the generator wrote fewer fixtures than it should";
}

TEST_F(Interop, ExtractedModesFollowTheUmaskAndNeverKeepSpecialBits) {
    if (!Have("uuencode"))
        GTEST_SKIP() << "sharutils' uuencode is not installed";
    WriteFile(P("data.bin"), "abc");
    // uuencode itself drops the special bits: the begin line is given them afterwards.
    ASSERT_EQ(Sh("uuencode data.bin s.bin | sed '1s/^begin [0-7]*/begin 6777/' >s.txt && grep -q '^begin "
                 "6777 s.bin' s.txt"),
              0)
        << err;
    EXPECT_EQ(Sh("umask 077 && mkdir out && $CLI extract -C out s.txt"), 0) << err;
    EXPECT_EQ(Sh("stat -c %a out/s.bin"), 0);
    EXPECT_EQ(out, "700\n");
}

TEST_F(Interop, AFileSizeLimitLeavesTheReplacedFileIntactAndNoTemporary) {
    WriteFile(P("in.bin"), kit::Bytes(1'000'000, 2));
    WriteFile(P("out.txt"), "old");
    WriteFile(P("msg.txt"), "old");
    EXPECT_EQ(Sh("ulimit -f 100 && $CLI encode --mime -f in.bin out.txt"), 1);
    EXPECT_EQ(err, "tarvimo-cli: out.txt: Disk full\n");
    EXPECT_EQ(ReadFile(P("out.txt")), "old");
    ASSERT_EQ(Sh("$CLI encode --uu --name msg.txt in.bin big.txt"), 0) << err;
    EXPECT_EQ(Sh("ulimit -f 100 && $CLI extract -f big.txt"), 1);
    EXPECT_NE(err.find("msg.txt: Disk full"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(P("msg.txt")), "old");
    EXPECT_EQ(Sh("ls -A | grep '^[.]tarvimo-'"), 1) << "a temporary was left: " << out;
}

#else

TEST(Interop, NeedsAPosixShell) {
    GTEST_SKIP() << "the interop tests run on the native build";
}

#endif

} // namespace
} // namespace tarvimo::cli::test
