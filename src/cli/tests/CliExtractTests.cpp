// extract and decode by the text's name, in-process: which names are written where, what is
// refused or numbered, what a damaged or failing part leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "platform/SafeOutput.h"
#include "support/Files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// "abc" as a UU block and a Base64 block under the given begin-line name.
std::string UuBlock(const std::string& name, const std::string& mode = "644") {
    // The # is a count of 3 (35 - 32), and the lone backquote is the line of count zero before
    // end. Lines end in CR LF here but in LF in the Base64 block, so texts joined from both have
    // mixed line ends.
    return "begin " + mode + " " + name + "\r\n#86)C\r\n`\r\nend\r\n";
}
std::string B64Block(const std::string& name) {
    return "begin-base64 644 " + name + "\nYWJj\n====\n";
}

// Shared by the tests that feed one text on standard input; those that need several inputs or
// their own streams set up a console themselves.
class Extract : public ExtractScratch {
protected:
    // Runs extract into out/ over the text given on standard input.
    int Run(const std::string& text, Args options = {}) {
        // A new console for each run, so out and err hold the last run only. Anything set on con
        // before this call is lost.
        con = FakeConsole{};
        con.stdinBytes = text;
        Args args = {"extract", "-C", P("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("-");
        return con.Run(args);
    }
    // The line printed for a file: its path under out/, the count of decoded bytes and the method,
    // parted by tabs.
    [[nodiscard]] std::string Line(const std::string& name, std::size_t bytes, const char* method) const {
        return P("out") + PathDelim + name + "\t" + std::to_string(bytes) + "\t" + method + "\n";
    }
    FakeConsole con;
};

TEST_F(Extract, NamesFromTheTextKeepOnlyASafeLastComponent) {
    // Both kinds of slash part the name on every system, and device names get an underscore in
    // front. The last case keeps the extension and cuts the stem: 251 + 4 characters make 255.
    const struct {
        std::string textName;
        std::string written; // 1251
        bool said;           // a note says the name was changed
    } cases[] = {
        {"plain.txt", "plain.txt", false},
        {"../../evil.txt", "evil.txt", true},
        {"/etc/passwd", "passwd", true},
        {"C:\\Windows\\win.ini", "win.ini", true},
        {"\\\\host\\share\\unc.txt", "unc.txt", true},
        {"data.txt:stream", "data.txt_stream", true},
        {"CON", "_CON", true},
        {"nul.txt", "_nul.txt", true},
        {"trailing. . ", "trailing", true},
        {"tab\there", "tab_here", true},
        {"..", "unnamed-1", true},
        {"a<b>c|d?e*f\"g", "a_b_c_d_e_f_g", true},
        {"файл.txt", kit::Cp("файл.txt"), false},
        {std::string(300, 'x') + ".dat", std::string(251, 'x') + ".dat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textName);
        // An empty folder for each case, so that Written shows this case's file alone and no
        // earlier file forces a number.
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        EXPECT_EQ(Run(UuBlock(c.textName)), kDone) << con.err;
        EXPECT_EQ(Written(), std::vector<std::string>{c.written});
        EXPECT_EQ(Out(c.written), "abc");
        EXPECT_EQ(con.out, Line(c.written, 3, "uuencode"));
        EXPECT_EQ(con.err.empty(), !c.said) << con.err;
    }
}

TEST_F(Extract, ANameTakenIsNumberedUnlessForceMayReplaceIt) {
    // The first x.txt takes the name, the second finds it taken by this run, and noext finds an
    // older file. The number goes before the extension, or at the end where there is none.
    const std::string twice = UuBlock("x.txt") + "junk between\r\n" + B64Block("x.txt") + UuBlock("noext");
    WriteFile(P("out/noext"), "old");
    EXPECT_EQ(Run(twice), kDone) << con.err;
    EXPECT_EQ(Written(), (std::vector<std::string>{"noext", "noext.1", "x.1.txt", "x.txt"}));
    EXPECT_EQ(Out("noext"), "old");
    // Standard output follows the order of the parts in the text, not the order of the names in
    // the folder.
    EXPECT_EQ(con.out,
              Line("x.txt", 3, "uuencode") + Line("x.1.txt", 3, "base64") + Line("noext.1", 3, "uuencode"));
    EXPECT_NE(con.err.find("x.txt was written by this run; written as x.1.txt"), std::string::npos)
        << con.err;
    EXPECT_NE(con.err.find("noext exists; written as noext.1"), std::string::npos) << con.err;

    // With --force an older file is replaced, but never one this run wrote.
    WriteFile(P("out/noext"), "old");
    // The UU block replaces the old noext. The Base64 block may not replace that new file, and
    // noext.1 is left from the first run, so it becomes noext.2.
    EXPECT_EQ(Run(UuBlock("noext") + B64Block("noext"), {"-f"}), kDone) << con.err;
    EXPECT_EQ(Out("noext"), "abc");
    EXPECT_EQ(con.out, Line("noext", 3, "uuencode") + Line("noext.2", 3, "base64"));
}

// Numbering has to count names that were only listed: a.1.txt is given although no a.txt was ever
// written, while old.1.txt comes from the file in the folder.
TEST_F(Extract, ListWritesNothingAndSaysWhatWouldBeWritten) {
    WriteFile(P("out/old.txt"), "old");
    EXPECT_EQ(Run(UuBlock("a.txt") + B64Block("a.txt") + UuBlock("old.txt"), {"--list"}), kDone) << con.err;
    EXPECT_EQ(Written(), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(Out("old.txt"), "old");
    EXPECT_EQ(con.out,
              Line("a.txt", 3, "uuencode") + Line("a.1.txt", 3, "base64") + Line("old.1.txt", 3, "uuencode"));
}

TEST_F(Extract, ADamagedPartIsWrittenWithAWarningOrUnderStrictNotAtAll) {
    const std::string damaged = "begin 644 d.bin\r\n#86)C\r\n#8~~~\r\n`\r\nend\r\n" + B64Block("good.txt");
    EXPECT_EQ(Run(damaged), kDone) << con.err;
    EXPECT_EQ(Written(), (std::vector<std::string>{"d.bin", "good.txt"}));
    EXPECT_NE(con.err.find("d.bin: warning: line 3"), std::string::npos) << con.err;

    fs::remove_all(tmp_.FsPath() / "out");
    fs::create_directories(tmp_.FsPath() / "out");
    // One part refused makes the whole run fail, yet the part after it is still written and
    // listed.
    EXPECT_EQ(Run(damaged, {"--strict"}), kFailed);
    EXPECT_EQ(Written(), std::vector<std::string>{"good.txt"});
    EXPECT_NE(con.err.find("d.bin: not written: line 3"), std::string::npos) << con.err;
    EXPECT_EQ(con.out, Line("good.txt", 3, "base64"));
}

TEST_F(Extract, PartsWithoutAnEncodingAreWrittenRawAndWarningsReachStandardError) {
    const std::string message =
        "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nhi\n"
        "--B\nContent-Type: text/plain; name=notes.txt\n\none\ntwo\n"
        "--B\nContent-Type: application/x; name=odd.bin\nContent-Transfer-Encoding: base9000\n\nq\n"
        "--B\nContent-Type: image/png; name=p.png\nContent-Transfer-Encoding: base64\n\nYW*Jj\n"
        "--B--\n";
    EXPECT_EQ(Run(message), kDone) << con.err;
    EXPECT_EQ(Written(), (std::vector<std::string>{"notes.txt", "odd.bin", "p.png"}));
    // The line break before a boundary belongs to the boundary, so the part holds 7 bytes and not
    // 8.
    EXPECT_EQ(Out("notes.txt"), "one\ntwo");
    // Without the * the four characters left decode to three bytes, so the warning costs no data.
    EXPECT_EQ(Out("p.png"), "abc");
    EXPECT_EQ(con.out, Line("notes.txt", 7, "raw") + Line("odd.bin", 1, "raw") + Line("p.png", 3, "base64"));
    EXPECT_NE(con.err.find("odd.bin: warning: line 13: transfer encoding \"base9000\" unknown"),
              std::string::npos)
        << con.err;
    EXPECT_NE(con.err.find("p.png: warning: line 21: characters outside the base64 alphabet skipped"),
              std::string::npos)
        << con.err;
}

TEST_F(Extract, APartWhoseOutputFailsIsNotWrittenAndTheOthersAre) {
    WriteFile(P("out/a.txt"), "old");
    // The console is set up by hand because Run would replace it and drop the fileOutput hook.
    con = FakeConsole{};
    int calls = 0;
    // Only the first output gets a stream that fails; for later ones the null result leaves the
    // normal output in use, as b.txt shows.
    con.fileOutput = [&calls](TStream&) -> std::unique_ptr<TStream> {
        if (++calls > 1)
            return nullptr;
        auto s = std::make_unique<kit::FaultyStream>();
        s->writeFailAt = 1;
        return s;
    };
    con.stdinBytes = UuBlock("a.txt") + B64Block("b.txt");
    EXPECT_EQ(con.Run({"extract", "-f", "-C", P("out"), "-"}), kFailed);
    // Even with -f the old file may go only once its replacement is complete.
    EXPECT_EQ(Out("a.txt"), "old");
    EXPECT_EQ(Out("b.txt"), "abc");
    EXPECT_NE(con.err.find("a.txt: Disk full"), std::string::npos) << con.err;
    // Nothing but the two files may be left in the folder, so a half-written output would show
    // here.
    EXPECT_EQ(Written(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Extract, InputsWithoutFilesAndUnreadableInputsFail) {
    // A text with no file in it is a failure, not an empty success.
    EXPECT_EQ(Run("just a letter\r\n"), kFailed);
    EXPECT_EQ(con.err, "tarvimo-cli: standard input: holds no file\n");
    WriteFile(P("msg.txt"), UuBlock("m.txt"));
    FakeConsole several;
    // The missing input comes first, so msg.txt is reached only if the run goes on after the
    // error; the exit code still reports it.
    EXPECT_EQ(several.Run({"extract", "-C", P("out"), P("gone.txt"), P("msg.txt")}), kFailed);
    EXPECT_EQ(Out("m.txt"), "abc") << "an input that cannot be read stops only itself";
}

// With -f the part would otherwise replace the very file it is being read from. It takes a
// numbered name instead, and the run still counts as done.
TEST_F(Extract, AnInputIsNeverReplacedByAPartItHolds) {
    WriteFile(P("out/self.txt"), UuBlock("self.txt"));
    FakeConsole con2;
    EXPECT_EQ(con2.Run({"extract", "-f", "-C", P("out"), P("out/self.txt")}), kDone) << con2.err;
    EXPECT_EQ(Out("self.txt"), UuBlock("self.txt"));
    EXPECT_EQ(Out("self.1.txt"), "abc");
}

TEST_F(Extract, DecodeWithoutAnOutputFileTakesTheFirstBlockOfItsMethod) {
    // Each method has to pass over something: --uu skips the Base64 block before its own, and
    // --mime must not take a UU block. second.txt stays unwritten because decode stops at one
    // file.
    WriteFile(P("in.txt"), "intro\n" + B64Block("first-b64.txt") + UuBlock("uu.txt") + UuBlock("second.txt"));
    FakeConsole uu;
    EXPECT_EQ(uu.Run({"decode", "--uu", P("in.txt"), P("out")}), kDone) << uu.err;
    FakeConsole mime;
    EXPECT_EQ(mime.Run({"decode", "--mime", P("in.txt"), P("out")}), kDone) << mime.err;
    EXPECT_EQ(Written(), (std::vector<std::string>{"first-b64.txt", "uu.txt"}));
    EXPECT_EQ(uu.out, Line("uu.txt", 3, "uuencode"));
    FakeConsole none;
    // A block of the other method does not stand in for the one asked for.
    none.stdinBytes = B64Block("x");
    EXPECT_EQ(none.Run({"decode", "--uu", "-", P("out")}), kFailed);
    EXPECT_EQ(none.err, "tarvimo-cli: standard input: holds no UU file with a name\n");
}

#ifdef _WIN32
// A symbolic link (a reparse point) at the target, where the system lets this process make one.
TEST_F(Extract, NothingIsWrittenThroughAReparsePoint) {
    WriteFile(P("victim"), "precious");
    // The standard library of this tool chain has no create_symlink: the system call itself.
    const std::wstring link = (tmp_.FsPath() / "out" / "link.txt").wstring();
    const std::wstring target = (tmp_.FsPath() / "victim").wstring();
    // Making a link can need a right this process lacks, so a refusal skips the test instead of
    // failing it.
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic link could be made here: error " << ::GetLastError();
    // Windows itself reports the link as a reparse point, and a numbered name is taken. Wine keeps
    // it as a host symbolic link whose target its own file functions do not resolve, and sees no
    // entry there at all: the new file then takes the link's place. Either way the file the link
    // leads to keeps its bytes.
    const bool seen = platform::KindOfPath(P("out") + PathDelim + "link.txt") == platform::PathKind::Link;
    // The second pass shows that -f, which may replace a file, does not make a link replaceable.
    for (const bool force : {false, true}) {
        EXPECT_EQ(Run(UuBlock("link.txt"), force ? Args{"-f"} : Args{}), kDone) << con.err;
        if (seen) {
            EXPECT_NE(con.err.find("link.txt is a symbolic link; written as link."), std::string::npos)
                << con.err;
        }
        EXPECT_EQ(ReadFile(P("victim")), "precious");
    }
    EXPECT_EQ(Out(seen ? "link.1.txt" : "link.txt"), "abc");
}
#endif

#ifndef _WIN32
// Three kinds of target: an existing file, a device and a path that does not exist. Opening the
// last link for writing would create the file it names, hence the check that nowhere is still
// absent.
TEST_F(Extract, NothingIsWrittenThroughALinkOrIntoADevice) {
    WriteFile(P("victim"), "precious");
    fs::create_symlink(tmp_.FsPath() / "victim", tmp_.FsPath() / "out" / "link.txt");
    fs::create_symlink("/dev/null", tmp_.FsPath() / "out" / "dev");
    fs::create_symlink(tmp_.FsPath() / "nowhere", tmp_.FsPath() / "out" / "dangling");
    for (const bool force : {false, true}) {
        EXPECT_EQ(
            Run(UuBlock("link.txt") + UuBlock("dev") + UuBlock("dangling"), force ? Args{"-f"} : Args{}),
            kDone)
            << con.err;
        // The expected text stops before the number, because the second pass finds link.1.txt
        // already there from the first.
        EXPECT_NE(con.err.find("link.txt is a symbolic link; written as link."), std::string::npos)
            << con.err;
    }
    EXPECT_EQ(ReadFile(P("victim")), "precious");
    EXPECT_FALSE(Exists(P("nowhere")));
    EXPECT_EQ(Out("link.1.txt"), "abc");
    EXPECT_EQ(Out("dev.1"), "abc");
    EXPECT_EQ(Out("dangling.1"), "abc");
}

// The mask 07777 keeps the set-user, set-group and sticky bits, so that one left on a file shows
// in the comparison. If stat fails, the mode is 0 and the check here has already failed.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(Extract, ModesFromBeginLinesAreMaskedAndNeverSpecial) {
    // The umask can only be read by setting it, and it belongs to the whole process, so the old
    // value is kept and put back after the cases.
    const mode_t saved = ::umask(022);
    // The expected mode is the begin line's last three octal digits without the bits of the umask:
    // 6777 becomes 777, and under 022 that leaves 755.
    const struct {
        std::string mode;
        unsigned umask;
        unsigned expected;
    } cases[] = {
        {"644", 022, 0644}, {"755", 022, 0755}, {"4755", 022, 0755}, {"6777", 022, 0755},
        {"1777", 0, 0777},  {"777", 077, 0700}, {"600", 0, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ::umask(c.umask);
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        EXPECT_EQ(Run(UuBlock("m", c.mode)), kDone) << con.err;
        EXPECT_EQ(ModeOf(P("out/m")), c.expected);
    }
    ::umask(saved);
}
#endif

} // namespace
} // namespace tarvimo::cli::test
