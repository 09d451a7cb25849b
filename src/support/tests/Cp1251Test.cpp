#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/Cp1251.h"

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

    const std::u16string wide = Utf16From1251(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(wide.begin(), wide.end()).size(), 256u) << "two bytes share a character";
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const std::pair<std::string, std::string> utf8[] = {
        {"caf\xC3\xA9", "caf?"},            // é
        {"\xE4\xB8\xAD\xE6\x96\x87", "??"}, // two CJK characters
        {"a\xF0\x9F\x98\x80z", "a?z"},      // one character beyond U+FFFF
        {"\xE2\x80\xAF", "?"},              // narrow no-break space
    };
    for (const auto& [in, out] : utf8)
        EXPECT_EQ(Cp1251FromUtf8(in), out);

    EXPECT_EQ(Cp1251FromUtf16(u"a\U0001F600z"), "a?z"); // a surrogate pair is one character
    EXPECT_EQ(Cp1251FromUtf16(std::u16string{u'a', char16_t(0xD800), u'z'}), "a?z");
    EXPECT_EQ(Cp1251FromUtf16(std::u16string{u'a', char16_t(0xDC00), u'z'}), "a?z");
    EXPECT_EQ(Cp1251FromUtf16(std::u16string{char16_t(0xD800)}), "?");
}

TEST(Cp1251, IllFormedUtf8BecomesQuestionMarksWithoutEatingWhatFollows) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xE2\x82z", "a?z"},        // truncated sequence
        {"a\xE2\x82", "a?"},          // truncated at the end
        {"\x80x", "?x"},              // stray continuation byte
        {"\xC0\xAF", "??"},           // overlong '/'
        {"\xED\xA0\x80", "???"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"\xFF\xFE", "??"},
        {"\xD0\xD0\x9F", "?\xCF"}, // a lead byte cut short, then a good П
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Cp1251FromUtf8(in), out) << ::testing::PrintToString(in);
}

} // namespace
} // namespace tarvimo
