#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "kit/Names.h"
#include "support/Cp1251.h"
#include "support/Files.h"
#include "support/Str.h"

namespace tarvimo {
namespace {

TEST(Cp1251, AnchorsOfTheTable) {
    const std::pair<unsigned char, char16_t> anchors[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x0402}, {0x88, 0x20AC},
        {0x98, 0x0098}, {0xA0, 0x00A0}, {0xA8, 0x0401}, {0xB8, 0x0451}, {0xB9, 0x2116},
        {0xC0, 0x0410}, {0xDF, 0x042F}, {0xE0, 0x0430}, {0xFF, 0x044F},
    };
    for (auto [byte, cp] : anchors) {
        const std::string b(1, static_cast<char>(byte));
        EXPECT_EQ(Utf16From1251(b), std::u16string(1, cp)) << int(byte);
        EXPECT_EQ(Cp1251FromUtf16(std::u16string(1, cp)), b) << int(byte);
    }
    EXPECT_EQ(Utf8From1251("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(Cp1251FromUtf8("Привет, мир ё Ё №"), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 \xB8 \xA8 \xB9");
    EXPECT_EQ(Utf8From1251("\x98"), "\xC2\x98");
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Cp1251FromUtf8(Utf8From1251(all)), all);
    EXPECT_EQ(Cp1251FromUtf16(Utf16From1251(all)), all);
    EXPECT_FALSE(HoldsEscape(all));

    const std::u16string wide = Utf16From1251(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(wide.begin(), wide.end()).size(), 256u) << "two bytes share a character";
}

// Every name of the kit's table, each way: its text from its POSIX bytes and from its UTF-16,
// and back to both.
TEST(Cp1251, EveryNameOfTheTableTravelsBothWays) {
    for (const kit::TestName& name : kit::NameTable()) {
        SCOPED_TRACE(name.label);
        EXPECT_EQ(Cp1251FromUtf16(name.utf16), name.text);
        EXPECT_EQ(Utf16From1251(name.text), name.utf16);
        EXPECT_EQ(HoldsEscape(name.text), !name.in1251);
        if (name.bytes.empty()) {
            EXPECT_EQ(NameBytesFrom1251(name.text), std::nullopt) << "a name no POSIX name stands for";
            continue;
        }
        EXPECT_EQ(Cp1251FromUtf8(name.bytes), name.text);
        EXPECT_EQ(NameBytesFrom1251(name.text), name.bytes);
        EXPECT_EQ(Utf8From1251(name.text), name.bytes);
    }
}

// The same-name rule on UTF-16: Latin and Russian letters (ё too) fold, nothing else does.
std::u16string FoldedAsTheSameNameRuleDoes(std::u16string u) {
    for (char16_t& c : u) {
        if ((c >= u'a' && c <= u'z') || (c >= u'а' && c <= u'я'))
            c = static_cast<char16_t>(c - 0x20);
        else if (c == u'ё')
            c = u'Ё';
    }
    return u;
}

// Upper-casing, trimming and path splitting act on a name's characters alone: an escape is
// folded or split by none of them.
TEST(Cp1251, EscapesSurviveTheStringAndPathRules) {
    for (const kit::TestName& name : kit::NameTable()) {
        SCOPED_TRACE(name.label);
        std::string path = "  dir\\" + name.text + "  ";
        TrimSpaces(path);
        EXPECT_EQ(ExtractFileName(path, PathStyle::Windows), name.text);
        EXPECT_EQ(ExtractFilePath(path, PathStyle::Windows), "dir\\");
        EXPECT_EQ(ExtractFileName("/tmp/" + name.text, PathStyle::Posix), name.text);
        UpperCase1251(path);
        EXPECT_EQ(Utf16From1251(path), FoldedAsTheSameNameRuleDoes(u"dir\\" + name.utf16));
    }
}

TEST(Cp1251, OnlyAWellFormedTailMakesAnEscape) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\x98{E9}", u"\u00E9"},
        {"\x98{10FFFF}", u"\U0010FFFF"},
        {"\x98{80}", u"\u0080"},
        {"\x98{DC80}", std::u16string(1, char16_t(0xDC80))},
        {"\x98{410}", u"\u0410"}, // a letter the table has, spelt long: still that letter
        {"\x98{e9}", u"\u0098{e9}"},
        {"\x98{0E9}", u"\u0098{0E9}"},
        {"\x98{7F}", u"\u0098{7F}"},
        {"\x98{}", u"\u0098{}"},
        {"\x98{110000}", u"\u0098{110000}"},
        {"\x98{1000000}", u"\u0098{1000000}"},
        {"\x98{E9", u"\u0098{E9"},
        {"\x98 {E9}", u"\u0098 {E9}"},
        {"\x98\x98{E9}", u"\u0098\u00E9"},
        {"{E9}\x98", u"{E9}\u0098"},
    };
    for (const auto& [text, utf16] : cases)
        EXPECT_EQ(Utf16From1251(text), utf16) << ::testing::PrintToString(text);
}

// A plain U+0098 is written as the table's byte unless what follows reads as a tail, so every
// name the code page holds keeps its bytes.
TEST(Cp1251, UPlus0098IsEscapedOnlyBeforeWhatReadsAsATail) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\u0098", "\x98"},
        {u"a\u0098{41}", "a\x98{41}"},
        {u"\u0098{0E9}", "\x98{0E9}"},
        {u"\u0098{e9}", "\x98{e9}"},
        {u"\u0098{E9}", "\x98{98}{E9}"},
        {u"\u0098{10FFFF}", "\x98{98}{10FFFF}"},
        {u"\u0098\u0098{E9}", "\x98\x98{98}{E9}"},
    };
    for (const auto& [utf16, text] : cases) {
        EXPECT_EQ(Cp1251FromUtf16(utf16), text) << ::testing::PrintToString(text);
        EXPECT_EQ(Utf16From1251(text), utf16) << ::testing::PrintToString(text);
    }
}

TEST(Cp1251, IllFormedUtf8CarriesEachByteWithoutEatingWhatFollows) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xE2\x82z", "a\x98{DCE2}\x98{DC82}z"},                         // truncated sequence
        {"a\xE2\x82", "a\x98{DCE2}\x98{DC82}"},                           // truncated at the end
        {"\x80x", "\x98{DC80}x"},                                         // stray continuation byte
        {"\x98", "\x98{DC98}"},                                           // the escape byte itself, raw
        {"\xC0\xAF", "\x98{DCC0}\x98{DCAF}"},                             // overlong '/'
        {"\xED\xA0\x80", "\x98{DCED}\x98{DCA0}\x98{DC80}"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", "\x98{DCF4}\x98{DC90}\x98{DC80}\x98{DC80}"}, // beyond U+10FFFF
        {"\xFF\xFE", "\x98{DCFF}\x98{DCFE}"},
        {"\xD0\xD0\x9F", "\x98{DCD0}\xCF"}, // a lead byte cut short, then a good П
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Cp1251FromUtf8(in), out) << ::testing::PrintToString(in);
        EXPECT_EQ(NameBytesFrom1251(out), in) << ::testing::PrintToString(in);
        EXPECT_EQ(Utf8From1251(out), in) << ::testing::PrintToString(in);
    }
}

TEST(Cp1251, ASurrogateNoByteGivesIsNoPosixNameAndShowsAsReplacement) {
    for (const char* text :
         {"\x98{D800}", "\x98{DBFF}", "\x98{DC00}", "\x98{DC7F}", "\x98{DD00}", "\x98{DFFF}"}) {
        EXPECT_EQ(NameBytesFrom1251(std::string("x") + text), std::nullopt) << text;
        EXPECT_EQ(Utf8From1251(std::string("x") + text), "x\xEF\xBF\xBD") << text;
    }
    // A pair spelt as two escapes is the character it pairs into, on every side.
    EXPECT_EQ(Utf16From1251("\x98{D83D}\x98{DE00}"), u"\U0001F600");
}

TEST(Cp1251, LoneUtf16SurrogatesComeBackAsTheSameUnits) {
    const std::u16string cases[] = {
        {u'a', char16_t(0xD800), u'z'},
        {u'a', char16_t(0xDC00), u'z'},
        {char16_t(0xDBFF)},
        {char16_t(0xDFFF), char16_t(0xD800)}, // the wrong order is two lone units
        {char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)},
    };
    for (const std::u16string& u : cases)
        EXPECT_EQ(Utf16From1251(Cp1251FromUtf16(u)), u);
    EXPECT_EQ(Cp1251FromUtf16(std::u16string{u'a', char16_t(0xD800), u'z'}), "a\x98{D800}z");
}

} // namespace
} // namespace tarvimo
