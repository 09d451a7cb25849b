// extract over news and split mail: files split over several posts or messages joined in any
// order, xxencode and BinHex, what an incomplete file leaves, and (native) the same inputs read
// by uudeview and munpack give the same bytes. The fixtures are written by make_news.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "support/Files.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Three posts of one uuencoded file, "abcdefghij" x 9 over two full lines and a short one.
std::string Post(unsigned n, const std::string& body) {
    return "Subject: ten.bin (" + std::to_string(n) + "/3)\n\n" + body;
}
// Each body line starting with M carries 45 bytes, so the three posts give 135. Only the first has
// a begin line and only the last an end, so post 2 has nothing but the number in its subject to
// place it. Its opening text and signature must not reach the output.
const std::string kPosts[] = {
    Post(1, "begin 644 ten.bin\nM86)C9&5F9VAI:F%B8V1E9F=H:6IA8F-D969G:&EJ86)C9&5F9VAI:F%B8V1E\n"),
    Post(2, "text before\n\nM9F=H:6IA8F-D969G:&EJ86)C9&5F9VAI:F%B8V1E9F=H:6IA8F-D969G:&EJ\n\n-- \nsig\n"),
    Post(3, "M86)C9&5F9VAI:F%B8V1E9F=H:6IA8F-D969G:&EJ86)C9&5F9VAI:F%B8V1E\n`\nend\n"),
};

class News : public ExtractScratch {
protected:
    // Writes each listed post to its own file and passes the files in that order after the
    // options. Post numbers count from 1, hence the n - 1 below.
    int Extract(const std::vector<int>& posts, Args options = {}) {
        Args args = {"extract", "-C", P("out")};
        args.insert(args.end(), options.begin(), options.end());
        for (int n : posts) {
            // The size of args grows with each file, so a post listed twice still gets two files:
            // {2, 1, 2, 3} without options makes post2-3, post1-4, post2-5 and post3-6.
            const std::string name = "post" + std::to_string(n) + "-" + std::to_string(args.size()) + ".txt";
            WriteFile(P(name), kPosts[n - 1]);
            args.push_back(P(name));
        }
        // A fresh console per run, so that out and err hold the last run's text alone when the
        // test checks them.
        con = FakeConsole{};
        return con.Run(args);
    }
    FakeConsole con;
};

std::string Ten() {
    std::string s;
    for (int i = 0; i < 18; ++i)
        s += "abcdefghij";
    // 18 repeats make 180 characters, cut to the 135 that three full lines of 45 bytes hold.
    return s.substr(0, 45 * 3);
}

TEST_F(News, PostsInAnyOrderAcrossFilesJoinIntoOneFile) {
    // The last order holds post 2 twice: the copy must neither lengthen the file nor make a second
    // one.
    for (const std::vector<int>& order : {std::vector<int>{1, 2, 3}, {3, 2, 1}, {2, 3, 1}, {2, 1, 2, 3}}) {
        SCOPED_TRACE(::testing::PrintToString(order));
        // These runs have no -f, so a ten.bin left by the previous order would push the next one
        // to a numbered name.
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        EXPECT_EQ(Extract(order), 0) << con.err;
        EXPECT_EQ(Written(), std::vector<std::string>{"ten.bin"});
        EXPECT_EQ(ReadFile(P("out") + PathDelim + "ten.bin"), Ten());
        EXPECT_EQ(con.out, P("out") + PathDelim + "ten.bin\t135\tuuencode\n");
    }
}

TEST_F(News, AMissingPostFailsTheRunAndNeverLeavesTheFinalName) {
    EXPECT_EQ(Extract({3, 1}), 1);
    EXPECT_EQ(Written(), std::vector<std::string>{"ten.bin.incomplete"});
    EXPECT_NE(con.err.find("incomplete, kept as " + P("out") + PathDelim +
                           "ten.bin.incomplete: missing part 2 of 3"),
              std::string::npos)
        << con.err;
    // The .incomplete file of the first run has to go, or the empty-folder checks below would see
    // it.
    fs::remove_all(tmp_.FsPath() / "out");
    fs::create_directories(tmp_.FsPath() / "out");
    EXPECT_EQ(Extract({3, 1}, {"--strict"}), 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Extract({3, 1}, {"--list"}), 1);
    EXPECT_TRUE(Written().empty());
    // Posts 1 and 3 bring 45 bytes each, hence 90. The listing still names the file without
    // .incomplete, but the exit status is 1 as in a real run.
    EXPECT_EQ(con.out, P("out") + PathDelim +
                           "ten.bin\t90\tuuencode\tparts 1, 3 of 3\tincomplete: missing part 2 of 3\n");
}

TEST_F(News, ASeriesOfWholeFilesNumberedLikePartsIsNotJoined) {
    // The # stands for a length of 3, and 86)C decodes to the bytes of "abc".
    const std::string abc = "#86)C\n`\nend\n";
    std::string text;
    // One mailbox of three messages. The subjects count [1/3] to [3/3] just as split posts do, but
    // each body runs from its own begin to its own end, and that must outweigh the numbering.
    for (int n = 1; n <= 3; ++n)
        text += "From a Thu Dec 17 12:00:00 2026\nSubject: pictures [" + std::to_string(n) +
                "/3]\n\nbegin 644 p" + std::to_string(n) + ".bin\n" + abc + "\n";
    con = FakeConsole{};
    con.stdinBytes = text;
    EXPECT_EQ(con.Run({"extract", "-C", P("out"), "-"}), 0) << con.err;
    EXPECT_EQ(Written(), (std::vector<std::string>{"p1.bin", "p2.bin", "p3.bin"}));
    EXPECT_EQ(ReadFile(P("out") + PathDelim + "p1.bin"), "abc");
}

#ifndef _WIN32

class NewsInterop : public ScratchDir {
protected:
    // Makes the fixtures in fx anew for each test. An ASSERT cannot stand in a constructor, so a
    // failing script is recorded as a failure and the test body still runs.
    NewsInterop() { EXPECT_EQ(Sh("python3 \"$TESTS/make_news.py\" fx"), 0) << err; }
    int Sh(const std::string& command) {
        // The braces put the whole command under one pair of redirections. The shell opens both
        // files before the command starts, so they land in the scratch folder even when the
        // command changes to another one.
        const std::string cmd = "cd '" + tmp_.FsPath().string() +
                                "' && CLI='" TARVIMO_CLI_PATH "' && TESTS='" TARVIMO_CLI_TESTS "' && { " +
                                command + " ; } >stdout.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        out = ReadFile(P("stdout.txt"));
        err = ReadFile(P("stderr.txt"));
        // -1 is no exit status a shell can give, so a shell ended by a signal never matches an
        // expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] static bool Have(const std::string& tool) {
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string out, err;
};

struct NewsSet {
    // Separated by single blanks, which the tests split on, so no file name here may contain one.
    const char* inputs; // in fx/
    const char* file;   // what they make
    // The stem only: the tests read fx/<expected>.expected. Several sets share one, as they carry
    // the same file in different wrappings.
    const char* expected;
    const char* method;
};
const NewsSet kSets[] = {
    {"split-paren-3.eml split-paren-1.eml split-paren-2.eml", "holiday.bin", "holiday", "uuencode"},
    {"split-bracket-2.eml split-bracket-3.eml split-bracket-1.eml", "holiday.bin", "holiday", "uuencode"},
    {"split-of-1.eml split-of-2.eml split-of-3.eml", "holiday.bin", "holiday", "uuencode"},
    {"split-part-3.eml split-part-1.eml split-part-2.eml", "holiday.bin", "holiday", "uuencode"},
    {"split.mbox", "holiday.bin", "holiday", "uuencode"},
    {"notes.xx", "notes.bin", "notes", "xxencode"},
    {"picture.hqx", "picture.pct", "picture", "binhex"},
    {"forks.hqx", "forks.bin", "forks", "binhex"},
    {"partial-2.eml partial-3.eml partial-1.eml", "report.pdf", "report", "base64"},
    {"partial.mbox", "report.pdf", "report", "base64"},
};

TEST_F(NewsInterop, ExtractJoinsEverySetInAnyOrder) {
    for (const NewsSet& s : kSets) {
        SCOPED_TRACE(s.inputs);
        std::string inputs;
        // Takes one name per round: "a b" gives " fx/a fx/b". For the last name find returns npos,
        // so substr takes all that is left and rest becomes empty, which ends the loop.
        for (std::string rest = s.inputs; !rest.empty();) {
            const auto blank = rest.find(' ');
            inputs += " fx/" + rest.substr(0, blank);
            rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
        }
        EXPECT_EQ(Sh("rm -rf x && mkdir x && $CLI extract -C x" + inputs), 0) << err;
        // Compares the first output line only. With no line end in out, npos + 1 wraps to 0 and
        // the empty text fails the comparison.
        EXPECT_EQ(out.substr(0, out.find('\n') + 1),
                  "x/" + std::string(s.file) + "\t" +
                      std::to_string(ReadFile(P("fx/" + std::string(s.expected) + ".expected")).size()) +
                      "\t" + s.method + "\n");
        EXPECT_EQ(ReadFile(P("x/" + std::string(s.file))),
                  ReadFile(P("fx/" + std::string(s.expected) + ".expected")));
    }
}

TEST_F(NewsInterop, UudeviewJoinsTheSameBytes) {
    if (!Have("uudeview"))
        GTEST_SKIP() << "uudeview is not installed";
    // The uuencode, xxencode and BinHex sets; the fixtures' own writers are checked here too.
    for (const NewsSet& s : kSets) {
        // The filter goes by file name: a new set that uudeview should not get needs "partial" in
        // its inputs.
        if (std::string(s.inputs).find("partial") != std::string::npos)
            continue;
        SCOPED_TRACE(s.inputs);
        std::string inputs;
        for (std::string rest = s.inputs; !rest.empty();) {
            const auto blank = rest.find(' ');
            // One level up, because uudeview runs inside u and puts its files there.
            inputs += " ../fx/" + rest.substr(0, blank);
            rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
        }
        ASSERT_EQ(Sh("rm -rf u && mkdir u && cd u && uudeview -i -o -q" + inputs), 0) << err;
        EXPECT_EQ(ReadFile(P("u/" + std::string(s.file))),
                  ReadFile(P("fx/" + std::string(s.expected) + ".expected")));
    }
}

TEST_F(NewsInterop, MunpackJoinsTheSameMessagePartial) {
    if (!Have("munpack"))
        GTEST_SKIP() << "munpack (mpack) is not installed";
    ASSERT_EQ(Sh("rm -rf m && mkdir m && cd m && munpack -q ../fx/partial-3.eml ../fx/partial-1.eml "
                 "../fx/partial-2.eml"),
              0)
        << err;
    EXPECT_EQ(ReadFile(P("m/report.pdf")), ReadFile(P("fx/report.expected")));
    ASSERT_EQ(
        Sh("rm -rf x && mkdir x && $CLI extract -C x fx/partial-3.eml fx/partial-1.eml fx/partial-2.eml"), 0)
        << err;
    // Both results are also compared with the fixture, so a mismatch shows which of the two
    // programs differs.
    EXPECT_EQ(ReadFile(P("x/report.pdf")), ReadFile(P("m/report.pdf")));
}

#endif

} // namespace
} // namespace tarvimo::cli::test
