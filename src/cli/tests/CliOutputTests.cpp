// What the command line writes and says about its outputs: names from outside shown safely on a
// terminal, names told apart as case-folding file systems tell them, numbered names that fit,
// the texts decode refuses, and the causes of failures in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/NameKey.h"
#include "cli/OutputNames.h"
#include "cli/TerminalText.h"
#include "cli/TextSniffer.h"
#include "kit/FuseVolume.h"
#include "kit/Names.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

[[nodiscard]] bool HasControl(const std::string& utf8) {
    // The cast matters where char is signed: a byte such as 0xD0 would be negative there, fall
    // below 0x20 and make any Cyrillic name count as a control. Line ends and tabs pass, as
    // messages and listings contain them. Of the two-byte controls the check looks for U+0080 and
    // U+009B.
    return std::any_of(utf8.begin(), utf8.end(),
                       [](char c) {
                           const auto u = static_cast<unsigned char>(c);
                           return u < 0x20 ? c != '\n' && c != '\t' : u == 0x7F;
                       }) ||
           utf8.find("\xC2\x80") != std::string::npos || utf8.find("\xC2\x9B") != std::string::npos;
}

TEST(TerminalText, ControlCharactersAreShownEscapedAndNothingElseChanges) {
    const struct {
        std::string text; // 1251
        std::string shown;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"a\x1B[31mred", "a\\e[31mred"},
        {"bell\a", "bell\\a"},
        {"over\rwrite", "over\\rwrite"},
        {"two\nlines\ttab", "two\\nlines\\ttab"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7F", "del\\x7F"},
        {"C:\\dir\\file", "C:\\dir\\file"},
        {kit::Cp("файл.txt"), kit::Cp("файл.txt")},
        {Cp1251FromUtf8("caf\xC3\xA9"), Cp1251FromUtf8("caf\xC3\xA9")}, // é in an escape
        {Cp1251FromUtf8("csi\xC2\x9B"
                        "2J"),
         "csi\\u009B2J"},                    // a C1 control
        {"lone\x98", "lone\\u0098"},         // U+0098 itself
        {"tail\x98{0B}", "tail\\u0098{0B}"}, // no escape: a leading zero, below U+0080
        {"tail\x98{41}", "tail\\u0098{41}"},
        {Cp1251FromUtf8("raw\x9B"), "raw\\x9B"},                // not UTF-8, an 8-bit CSI
        {Cp1251FromUtf8("raw\xFF"), Cp1251FromUtf8("raw\xFF")}, // not UTF-8, harmless
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Shown(c.text), c.shown);
        // Checked after conversion to UTF-8, since a control hidden in a 1251 escape becomes
        // visible to HasControl only there.
        EXPECT_FALSE(HasControl(Utf8From1251(Shown(c.text))));
    }
}

TEST(NameKey, NamesThatDifferOnlyInCaseShareAKey) {
    // These names are UTF-8, not 1251. Some literals are split because a hex escape takes in every
    // hex digit that follows: without the split, the e of "ena" would become part of the escape.
    // The false cases mark the limits of folding: an accent still tells names apart, and ß is not
    // the same as ss.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Report.txt", "REPORT.TXT", true},
        {"report.txt", "report.txt", true},
        {"\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.doc", "\xD0\x9E\xD0\xA2\xD0\xA7\xD0\x81\xD0\xA2.DOC",
         true},                               // отчёт
        {"caf\xC3\xA9", "CAF\xC3\x89", true}, // é É
        {"\xC5\xBE"
         "ena",
         "\xC5\xBD"
         "ENA",
         true},                                         // ž Ž
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92", true}, // αβ ΑΒ
        {"a.txt", "b.txt", false},
        {"e", "\xC3\xA9", false},
        {"ss", "\xC3\x9F", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        // Only equality of keys is compared, so the form of a key may change without touching this
        // test.
        EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.same);
    }
}

TEST(NumberedName, TheNumberGoesBeforeTheExtensionAndTheNameFits255Bytes) {
    // With ".dat" this makes exactly 255 bytes, so every byte of the number has to come out of the
    // stem: ".1" leaves 249 letters and ".20000" leaves 245.
    const std::string x251 = std::string(251, 'x');
    const std::string cyr = "\xD0\xB6"; // ж, two bytes
    const struct {
        std::string name;
        unsigned long long n;
        std::string numbered;
    } cases[] = {
        {"name.ext", 1, "name.1.ext"},
        {"name", 12, "name.12"},
        {".hidden", 3, ".hidden.3"},
        {"a.tar.gz", 2, "a.tar.2.gz"},
        {x251 + ".dat", 1, std::string(249, 'x') + ".1.dat"},
        {x251 + ".dat", 20000, std::string(245, 'x') + ".20000.dat"},
        {std::string(255, 'y'), 7, std::string(253, 'y') + ".7"},
        // A character is never cut in two: 126 two-byte letters and ".1.txt" would be 258 bytes.
        {[&] {
             std::string s;
             // 124 letters take 248 bytes and ".txt" makes 252, so ".1" still fits at 254 and no
             // letter is dropped.
             for (int i = 0; i < 124; ++i)
                 s += cyr;
             return s + ".txt";
         }(),
         1,
         [&] {
             std::string s;
             for (int i = 0; i < 124; ++i)
                 s += cyr;
             return s + ".1.txt";
         }()},
        {[&] {
             std::string s;
             // 125 letters and ".txt" are 254 bytes, and ".10" would make 257. Dropping one whole
             // letter of two bytes gives exactly 255.
             for (int i = 0; i < 125; ++i)
                 s += cyr;
             return s + ".txt";
         }(),
         10,
         [&] {
             std::string s;
             for (int i = 0; i < 124; ++i)
                 s += cyr;
             return s + ".10.txt";
         }()},
        // An extension too long to keep goes with the stem.
        {"a." + std::string(253, 'e'), 1, "a." + std::string(251, 'e') + ".1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbered);
        const std::string got = NumberedName(c.name, c.n);
        EXPECT_EQ(got, c.numbered);
        // size() counts bytes, not characters, and the limit is in bytes.
        EXPECT_LE(got.size(), 255u);
    }
}

[[nodiscard]] std::string UuText(const std::string& bytes) {
    // The streams are declared before the codec that points at them, so they are destroyed after
    // it.
    TMemoryStream in(bytes), out;
    TTextCodec codec;
    codec.Method = uuCode;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Encode();
    return out.Bytes();
}

// As UuText, but with the Base64 method. Both build their text with the codec itself, so the
// decode tests need no stored samples.
[[nodiscard]] std::string MimeText(const std::string& bytes) {
    TMemoryStream in(bytes), out;
    TTextCodec codec;
    codec.Method = uuBase64;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Encode();
    return out.Bytes();
}

[[nodiscard]] std::string Noise(std::size_t n) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. Unsigned
    // overflow wraps by definition. The top byte is taken because the low bits of such a generator
    // repeat after a short period. The first round gives 3548745448, whose top byte is 0xD3.
    std::string s(n, '\0');
    unsigned x = 11;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

const std::string kMail = "From: a@example.org\r\nTo: b@example.org\r\nSubject: hello\r\n"
                          "Content-Type: text/plain\r\n\r\nJust a letter, see you.\r\n";

class DecodeCheck : public ScratchDir {};

TEST_F(DecodeCheck, TextWithoutLinesOfTheMethodIsRefusedAndSaysWhatItHolds) {
    const std::string data = Noise(5000);
    // Rows with an empty says must decode; the others must fail with exactly that text. The
    // refused rows cover each method's text under the other's switch, mail, binary data and an
    // empty file.
    const struct {
        const char* label;
        std::string text;
        const char* method;
        std::string says; // "" : decoded
    } cases[] = {
        {"UU", UuText(data), "--uu", ""},
        {"MIME", MimeText(data), "--mime", ""},
        {"UU, LF",
         [&] {
             // Removes every CR, so the lines end in LF alone, as they do in text that passed
             // through a POSIX system.
             auto t = UuText(data);
             t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
             return t;
         }(),
         "--uu", ""},
        {"MIME, one byte", MimeText("a"), "--mime", ""},
        {"UU, one byte", UuText("a"), "--uu", ""},
        {"UU as MIME", UuText(data), "--mime", "holds no Base64 text; it seems to hold UU (try --uu)"},
        {"MIME as UU", MimeText(data), "--uu", "holds no UU text; it seems to hold Base64 (try --mime)"},
        {"mail as MIME", kMail, "--mime",
         "holds no Base64 text; it seems to be a mail message or news post: take its files out with "
         "'tarvimo-cli extract'"},
        {"mail as UU", kMail, "--uu",
         "holds no UU text; it seems to be a mail message or news post: take its files out with "
         "'tarvimo-cli extract'"},
        {"binary as UU", data, "--uu", "holds no UU text; it seems to hold neither method's lines"},
        {"binary as MIME", data, "--mime", "holds no Base64 text; it seems to hold neither method's lines"},
        {"empty as MIME", "", "--mime", "holds no Base64 text; it seems to hold neither method's lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(P("in.txt"), c.text);
        // The old output together with -f shows that a refusal comes from the input and not from
        // the existing file, and that the old file is still whole afterwards.
        WriteFile(P("out.bin"), "old");
        FakeConsole con;
        const int code = con.Run({"decode", c.method, "-f", P("in.txt"), P("out.bin")});
        if (c.says.empty()) {
            EXPECT_EQ(code, kDone) << con.err;
            // The expected bytes are chosen by the label: rows with "one byte" in it were made
            // from "a", the others from data. Renaming a row can therefore change what it expects.
            EXPECT_EQ(ReadFile(P("out.bin")),
                      std::string(c.label).find("one byte") != std::string::npos ? "a" : data);
        } else {
            EXPECT_EQ(code, kFailed);
            EXPECT_EQ(con.err, "tarvimo-cli: " + P("in.txt") + ": " + c.says + "\n");
            EXPECT_EQ(ReadFile(P("out.bin")), "old");
        }
    }
}

TEST(TextSniffer, ALineLongerThanTheSampleCountsByWhatWasSeen) {
    TextSniffer sniffer;
    // The text has no line end at all, so the sniffer must judge a line it never sees finished.
    // The letter q is in the Base64 alphabet, but its code 113 lies above 96, the highest that UU
    // uses.
    const std::string line(TextSniffer::kSampleBytes * 2, 'q'); // beyond UU's characters
    sniffer.Feed(line.data(), line.size());
    EXPECT_TRUE(sniffer.Holds(uuBase64));
    EXPECT_FALSE(sniffer.Holds(uuCode));
}

// A text's attachments under names that differ only in case.
std::string CaseTwins() {
    // Three complete UU blocks of the same three bytes, "abc", so only the names can tell the
    // outputs apart.
    std::string text;
    for (const char* name : {"Report.txt", "report.txt", "REPORT.TXT"})
        text += std::string("begin 644 ") + name + "\r\n#86)C\r\n`\r\nend\r\n";
    return text;
}

class OutputNaming : public ExtractScratch {
protected:
    // Feeds the text through standard input, so the names in it are the only ones the run can take
    // for its outputs. The options go before the "-" that stands for the input.
    int Extract(const std::string& text, Args options = {}) {
        con = FakeConsole{};
        con.stdinBytes = text;
        Args args = {"extract", "-C", P("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("-");
        return con.Run(args);
    }
    // The size is fixed at 3, so this fits only outputs that hold "abc".
    [[nodiscard]] std::string Line(const std::string& name) const {
        return P("out") + PathDelim + name + "\t3\tuuencode\n";
    }
    FakeConsole con;
};

TEST_F(OutputNaming, NamesDifferingOnlyInCaseAreDifferentFilesOnEverySystem) {
    // With -f a run may replace files that were there before it, but not those it wrote itself, so
    // both rounds expect the same three names.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        EXPECT_EQ(Extract(CaseTwins(), force ? Args{"-f"} : Args{}), kDone) << con.err;
        // The three share one count although their spelling differs: the second gets 1 and the
        // third 2, each keeping its own case. This list is in byte order, capitals first, while
        // the output below follows the order of the input.
        EXPECT_EQ(Written(), (std::vector<std::string>{"REPORT.2.TXT", "Report.txt", "report.1.txt"}));
        EXPECT_EQ(con.out, Line("Report.txt") + Line("report.1.txt") + Line("REPORT.2.TXT"));
        EXPECT_NE(con.err.find("report.txt was written by this run; written as report.1.txt"),
                  std::string::npos)
            << con.err;
    }
}

#ifdef __linux__
// The same run on a volume that folds case (a USB stick): the three names are three files there
// too, and -f never replaces one of them with another.
TEST_F(OutputNaming, NamesDifferingOnlyInCaseAreThreeFilesOnExfat) {
    kit::ExfatVolume volume(tmp_.FsPath().string());
    // Where such a volume cannot be mounted the test is skipped, not failed, and the reason is
    // given.
    if (!volume.Mounted())
        GTEST_SKIP() << "no exFAT volume: " << volume.Why();
    // The volume gives its path in UTF-8, while the command line under test takes its arguments as
    // 1251 text.
    const std::string root = Cp1251FromUtf8(volume.Root());
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        // Empties the volume between the rounds, so the second does not start with the first one's
        // files.
        for (const auto& e : fs::directory_iterator(volume.Root()))
            fs::remove(e.path());
        con = FakeConsole{};
        con.stdinBytes = CaseTwins();
        Args args = {"extract", "-C", root, "-"};
        // Position 1 is just after the command word, which has to stay first.
        if (force)
            args.insert(args.begin() + 1, "-f");
        EXPECT_EQ(con.Run(args), kDone) << con.err;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(volume.Root()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"REPORT.2.TXT", "Report.txt", "report.1.txt"}));
        EXPECT_EQ(con.out, root + "/Report.txt\t3\tuuencode\n" + root + "/report.1.txt\t3\tuuencode\n" +
                               root + "/REPORT.2.TXT\t3\tuuencode\n");
    }
}
#endif

TEST_F(OutputNaming, ATaken255ByteNameGetsANumberedNameThatFits) {
    const std::string name = std::string(251, 'x') + ".dat";
    WriteFile(P("out") + PathDelim + name, "old");
    EXPECT_EQ(Extract("begin 644 " + name + "\r\n#86)C\r\n`\r\nend\r\n"), kDone) << con.err;
    const std::string numbered = std::string(249, 'x') + ".1.dat";
    // The numbered name sorts first: the two agree for 249 letters, then a dot meets an x, and the
    // dot has the lower code.
    EXPECT_EQ(Written(), (std::vector<std::string>{numbered, name}));
    EXPECT_EQ(con.out, Line(numbered));
}

// Hostile: one name 20 000 times. The numbers go on from where they stopped, so the run takes
// linear time; and no cap on them loses the later files.
TEST_F(OutputNaming, TwentyThousandFilesOfOneNameAreAllWritten) {
#if defined(_WIN32) && !defined(_WIN64)
    // Under Wine each file costs rounds through its server, and the 32-bit runner translates every
    // instruction: fewer files show the same numbering.
    constexpr unsigned kFiles = 300;
#elif defined(_WIN32)
    constexpr unsigned kFiles = 2'000;
#else
    constexpr unsigned kFiles = 20'000;
#endif
    std::string text;
    const std::string block = "begin 644 image001.png\n#86)C\n`\nend\n";
    // Every block has the same name and is complete, so each must become a file of its own.
    for (unsigned i = 0; i < kFiles; ++i)
        text += block;
    WriteFile(P("out/image001.3.png"), "old"); // a gap in the numbers is passed over
    EXPECT_EQ(Extract(text), kDone) << con.err.substr(0, 500);
    const std::vector<std::string> names = Written();
    EXPECT_EQ(names.size(), kFiles + 1);
    EXPECT_EQ(std::count(con.out.begin(), con.out.end(), '\n'), kFiles);
    // The first file has no number and number 3 is taken, so the remaining kFiles - 1 files use 1,
    // 2, 4 and so on up to exactly kFiles. With 300 files the last is image001.300.png.
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(),
                                   std::string("image001.").append(std::to_string(kFiles)).append(".png")));
    EXPECT_FALSE(
        std::binary_search(names.begin(), names.end(),
                           std::string("image001.").append(std::to_string(kFiles + 1)).append(".png")));
    EXPECT_EQ(ReadFile(P("out/image001.3.png")), "old");
    // The file that was there before is neither overwritten nor reported as an output of this run.
    EXPECT_EQ(con.out.find(Line("image001.3.png")), std::string::npos);
}

TEST_F(OutputNaming, NamesWithControlCharactersReachNoTerminalRaw) {
    // An escape sequence that sets the window title on many terminals, then a carriage return that
    // would let the rest overwrite the line.
    const std::string name = "evil\x1B]0;pwned\a\r.txt";
    EXPECT_EQ(Extract("begin 644 " + name + "\n#86)C\n`\nend\n"), kDone) << con.err;
    EXPECT_FALSE(HasControl(con.err)) << con.err;
    EXPECT_FALSE(HasControl(con.out.substr(0, con.out.size() - 1))) << con.out;
    EXPECT_NE(con.err.find("evil\\e]0;pwned\\a\\r.txt"), std::string::npos) << con.err;

    FakeConsole missing;
    EXPECT_EQ(missing.Run({"extract", P("gone\x1B[2J.txt")}), kFailed);
#ifndef _WIN32
    // The full text, cause included, is compared on POSIX only; the check below covers the name on
    // every system.
    EXPECT_EQ(missing.err, "tarvimo-cli: " + P("gone\\e[2J.txt") + ": no such file\n");
#endif
    EXPECT_EQ(missing.err.rfind("tarvimo-cli: " + P("gone\\e[2J.txt") + ": ", 0), 0u) << missing.err;
    EXPECT_FALSE(HasControl(missing.err.substr(0, missing.err.size() - 1)));
}

TEST_F(OutputNaming, ANameThatIsNotUtf8IsReadAs1251AndSaidSo) {
    // "данные.txt" in Windows-1251 bytes, as an old Windows encoder wrote it.
    EXPECT_EQ(Extract("begin 644 \xE4\xE0\xED\xED\xFB\xE5.txt\n#86)C\n`\nend\n"), kDone) << con.err;
    // These bytes form no valid UTF-8, which is what makes the program fall back to 1251.
    EXPECT_EQ(Written(), std::vector<std::string>{kit::Cp("данные.txt")});
    EXPECT_NE(con.err.find("name \"" + kit::Cp("данные.txt") + "\" is not UTF-8; read as Windows-1251"),
              std::string::npos)
        << con.err;
    // The same name, now as the UTF-8 bytes of this source. The first run's file is still in the
    // folder, so only the exit status and the absence of the note are checked.
    EXPECT_EQ(Extract("begin 644 " + std::string("данные.txt") + "\n#86)C\n`\nend\n"), kDone);
    EXPECT_EQ(con.err.find("not UTF-8"), std::string::npos) << "a UTF-8 name needs no note";
}

TEST_F(OutputNaming, DashCCreatesItsFolderAndSaysSo) {
    // Two levels are missing: both must be made, and the exact comparison below allows a single
    // message, which names the full path.
    const std::string dir = P("new") + PathDelim + "deeper";
    FakeConsole con2;
    con2.stdinBytes = "begin 644 a.txt\n#86)C\n`\nend\n";
    EXPECT_EQ(con2.Run({"extract", "-C", dir, "-"}), kDone) << con2.err;
    EXPECT_EQ(con2.err, "tarvimo-cli: " + dir + ": folder created\n");
    EXPECT_EQ(ReadFile(dir + PathDelim + "a.txt"), "abc");

    WriteFile(P("file"), "x");
    FakeConsole notFolder;
    notFolder.stdinBytes = con2.stdinBytes;
    EXPECT_EQ(notFolder.Run({"extract", "-C", P("file"), "-"}), kFailed);
    EXPECT_EQ(notFolder.err, "tarvimo-cli: " + P("file") + ": is not a folder\n");

    FakeConsole listing;
    listing.stdinBytes = con2.stdinBytes;
    // --list succeeds although the folder of -C does not exist, and it must not create it.
    EXPECT_EQ(listing.Run({"extract", "--list", "-C", P("later"), "-"}), kDone) << listing.err;
    EXPECT_FALSE(Exists(P("later"))) << "listing makes nothing";
}

class ErrorWords : public ScratchDir {};

TEST_F(ErrorWords, EveryFailureNamesItsCause) {
    WriteFile(P("in.bin"), "abc");
    fs::create_directories(tmp_.FsPath() / "folder");
    // The text is compared whole, so each row fixes both the path as the user gave it and the
    // wording of the cause. Failures to create an output say so before the cause, while an
    // existing folder is reported in the same words as input and as output. The name of 300
    // letters is over the 255 bytes that a single name may have.
    const struct {
        const char* label;
        Args args;
        std::string err;
    } cases[] = {
        {"missing input",
         {"encode", "--uu", P("none.bin"), P("x.txt")},
         "tarvimo-cli: " + P("none.bin") + ": no such file\n"},
        {"folder as input",
         {"encode", "--uu", P("folder"), P("x.txt")},
         "tarvimo-cli: " + P("folder") + ": is a folder\n"},
        {"folder as output",
         {"encode", "--uu", P("in.bin"), P("folder")},
         "tarvimo-cli: " + P("folder") + ": is a folder\n"},
        {"missing folder",
         {"encode", "--uu", P("in.bin"), P("none") + PathDelim + "x.txt"},
         "tarvimo-cli: " + P("none") + PathDelim + "x.txt: cannot be created: no such folder\n"},
        {"name too long",
         {"encode", "--uu", P("in.bin"), P(std::string(300, 'n'))},
         "tarvimo-cli: " + P(std::string(300, 'n')) + ": cannot be created: name too long\n"},
        {"extract from a folder",
         {"extract", "-C", P("folder"), P("folder")},
         "tarvimo-cli: " + P("folder") + ": is a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeConsole con;
        EXPECT_EQ(con.Run(c.args), kFailed);
        EXPECT_EQ(con.err, c.err);
        EXPECT_EQ(con.err.find("I/O error"), std::string::npos);
    }
}

} // namespace
} // namespace tarvimo::cli::test
