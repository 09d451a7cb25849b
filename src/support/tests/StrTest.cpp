#include <gtest/gtest.h>

#include <string>

#include "support/Str.h"

namespace tarvimo {
namespace {

struct TrimCase {
    std::string in, both, right, left;
};

TEST(TrimSpaces, RemovesOnlyBlanksAtTheEnds) {
    const TrimCase cases[] = {
        {"  a b  ", "a b", "  a b", "a b  "},
        {"     ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
        {"  a \t", "a \t", "  a \t", "a \t"}, // a tab ends the string: nothing goes at the right
        {"\t a ", "\t a", "\t a", "\t a "},   // nor at the left
        {" \xA0x\xA0 ", "\xA0x\xA0", " \xA0x\xA0", "\xA0x\xA0 "}, // the no-break space is a letter
        {" \r\n", "\r\n", " \r\n", "\r\n"},
    };
    for (const auto& c : cases) {
        std::string both = c.in, right = c.in, left = c.in;
        TrimSpaces(both);
        TrimRightSpaces(right);
        TrimLeftSpaces(left);
        EXPECT_EQ(both, c.both) << '"' << c.in << '"';
        EXPECT_EQ(right, c.right) << '"' << c.in << '"';
        EXPECT_EQ(left, c.left) << '"' << c.in << '"';
    }
}

TEST(UpCase1251, MapsLatinAndRussianLettersOnly) {
    const std::pair<unsigned char, unsigned char> changed[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0} /* а */, {0xFF, 0xDF} /* я */, {0xB8, 0xA8} /* ё */,
    };
    for (auto [lower, upper] : changed) {
        char c = static_cast<char>(lower);
        UpCase1251(c);
        EXPECT_EQ(static_cast<unsigned char>(c), upper) << int(lower);
    }
    // Other Cyrillic lower-case letters of the code page, the micro sign, upper case, the
    // neighbours of the ranges and controls are left as they are.
    const unsigned char kept[] = {0x83, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA2, 0xB3, 0xB4,
                                  0xBA, 0xBC, 0xBE, 0xBF, 0xB5, 0xA8, 0xC0, 0xDF, 'A',  'Z',
                                  '@',  '[',  '`',  '{',  0x00, 0x7F, 0x80, 0xB7, 0xB9};
    for (unsigned char b : kept) {
        char c = static_cast<char>(b);
        UpCase1251(c);
        EXPECT_EQ(static_cast<unsigned char>(c), b) << int(b);
    }
}

TEST(UpCase1251, ChangesExactly59BytesAndNeverAnUpperCaseForm) {
    int changed = 0;
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        UpCase1251(c);
        if (static_cast<unsigned char>(c) == b)
            continue;
        ++changed;
        char again = c;
        UpCase1251(again);
        EXPECT_EQ(again, c) << "byte " << b << " would change twice";
    }
    EXPECT_EQ(changed, 59);
}

TEST(UpperCase1251, UpperCasesEveryByteAndKeepsTheLength) {
    std::string s = "\xB8\xEB\xEA\xE0 Tree \xB3\xBF\xBA\xB4"; // ёлка Tree іїєґ
    UpperCase1251(s);
    EXPECT_EQ(s, "\xA8\xCB\xCA\xC0 TREE \xB3\xBF\xBA\xB4");
    std::string empty;
    UpperCase1251(empty);
    EXPECT_EQ(empty, "");
}

} // namespace
} // namespace tarvimo
