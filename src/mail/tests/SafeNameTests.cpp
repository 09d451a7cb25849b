/*
 * Runs MakeSafeName over a table of names, over names too long to keep, and over a few whose
 * stated reason matters. The result holds the usable name, a flag for whether it was changed, and
 * a text saying why; an empty name means that the input was refused. The first two tests also feed
 * results back in, since a name made once must come out the same the second time.
 */
#include <gtest/gtest.h>

#include "mail/SafeName.h"
#include "mail/Utf8.h"

namespace tarvimo::mail {
namespace {

struct NameCase {
    std::string in;
    std::string out; // "" when refused
    // Refusal counts as a change even where `in` and `out` are equal, as for the empty name.
    bool changed;
};

TEST(SafeName, TableOfHostileAndOrdinaryNames) {
    const std::string cyr = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.pdf"; // "Отчёт.pdf"
    // One letter before a colon is a drive and is dropped, "C:x.dll" to "x.dll"; a longer start
    // keeps its place and the colon becomes "_", as in "file.txt_hidden". A control character of
    // two bytes, C2 85, becomes one "_". The literal with \x01 is split because a hex escape would
    // take the following "c" as another digit.
    const NameCase cases[] = {
        {"report.pdf", "report.pdf", false},
        {cyr, cyr, false},
        {".bashrc", ".bashrc", false},
        {"a b.txt", "a b.txt", false},
        // traversal, absolute, drive, UNC: the last component only
        {"../../.bashrc", ".bashrc", true},
        {"/etc/passwd", "passwd", true},
        {"dir/sub/", "sub", true},
        {"C:\\Windows\\system32\\x.dll", "x.dll", true},
        {"C:x.dll", "x.dll", true},
        {"\\\\host\\share\\f.txt", "f.txt", true},
        {"..\\..\\boot.ini", "boot.ini", true},
        // refused
        {"", "", true},
        {".", "", true},
        {"..", "", true},
        {"../", "", true},
        {"...", "", true},
        {"C:", "", true},
        {"/", "", true},
        {"  ", "", true},
        // alternate data streams, control characters, what Windows cannot hold
        {"file.txt:hidden", "file.txt_hidden", true},
        {"a\tb\x01"
         "c\x7f.txt",
         "a_b_c_.txt", true},
        {"c1\xC2\x85x", "c1_x", true},
        {"a<b>c\"d|e?f*g", "a_b_c_d_e_f_g", true},
        // trailing dots and blanks, leading blanks
        {"name. . ", "name", true},
        {"  lead.txt", "lead.txt", true},
        // device names in any case, with an extension, with blanks before the dot
        {"CON", "_CON", true},
        {"nul.txt", "_nul.txt", true},
        {"Com1.tar.gz", "_Com1.tar.gz", true},
        {"lpt9", "_lpt9", true},
        {"aux .c", "_aux .c", true},
        {"COM\xC2\xB9", "_COM\xC2\xB9", true},
        {"conin$", "_conin$", true},
        {"COM0", "COM0", false},
        {"CONSOLE", "CONSOLE", false},
        {"LPT10", "LPT10", false},
        // not UTF-8: read as Windows-1251
        {"\xCE\xF2\xF7\xB8\xF2.pdf", cyr, true},
        {"\x98.txt", "_.txt", true},             // 0x98 is U+0098, a control character
        {"\x98{DCFF}.txt", "_{DCFF}.txt", true}, // no escape of the program's own 1251 text is read
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.in);
        const SafeName safe = MakeSafeName(c.in);
        EXPECT_EQ(safe.name, c.out);
        EXPECT_EQ(safe.changed, c.changed);
        // The reason is there exactly when the name was changed or refused, so a caller may test
        // either.
        EXPECT_EQ(safe.why.empty(), !c.changed) << safe.why;
        EXPECT_EQ(MakeSafeName(safe.name).name, safe.name);
    }
}

TEST(SafeName, LongNamesAreCutOnACharacterBoundaryKeepingTheExtension) {
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) {
        cyrillic += "\xD0\xAF"; // two bytes each
    }
    const struct {
        std::string in;
        std::string extension;
    } cases[] = {
        {std::string(300, 'a') + ".tar.gz", ".gz"},
        {cyrillic + ".docx", ".docx"},
        {"x" + cyrillic, ""},
        {std::string(300, 'b') + "." + std::string(40, 'e'), ""}, // an "extension" too long to keep
        {std::string(254, 'c') + " .txt", ".txt"},
    };
    for (const auto& c : cases) {
        const SafeName safe = MakeSafeName(c.in);
        EXPECT_TRUE(safe.changed);
        EXPECT_LE(safe.name.size(), kMaxNameBytes);
        // A cut may fall inside a UTF-8 character of up to four bytes and then has to go back by
        // at most three; a shorter result would mean that more was dropped than needed.
        EXPECT_GE(safe.name.size(), kMaxNameBytes - 3);
        EXPECT_TRUE(IsUtf8(safe.name));
        // For the cases with an empty extension this holds for any name; they are checked by the
        // other lines.
        EXPECT_TRUE(safe.name.ends_with(c.extension));
        EXPECT_EQ(safe.name.substr(0, 1), c.in.substr(0, 1));
        EXPECT_EQ(MakeSafeName(safe.name).name, safe.name);
        EXPECT_FALSE(MakeSafeName(safe.name).changed);
    }
    // A name of exactly 255 bytes still fits and must come back untouched.
    const std::string exact(255, 'd');
    EXPECT_FALSE(MakeSafeName(exact).changed);
}

TEST(SafeName, SaysWhatItMended) {
    EXPECT_NE(MakeSafeName("../x").why.find("folder part dropped"), std::string::npos);
    // One letter before the colon is explained as a drive, two in the next line as a stream.
    EXPECT_NE(MakeSafeName("a:b").why.find("drive"), std::string::npos);
    EXPECT_NE(MakeSafeName("ab:c").why.find("stream"), std::string::npos);
    EXPECT_NE(MakeSafeName("PRN").why.find("device"), std::string::npos);
    EXPECT_NE(MakeSafeName("..").why.find("refused"), std::string::npos);
}

} // namespace
} // namespace tarvimo::mail
