/*
 * Checks the display helpers, the choice of the program's folder and the fixed texts without
 * opening a form. Most tests run a table of cases through one function and name the failing case
 * in the message; the folder tests also look at the disk, since making the per-user folder is part
 * of the result.
 */
#include <gtest/gtest.h>

#include "../../support/Files.h"
#include "Displays.h"
#include "FormText.h"
#include "ProgramDir.h"
#include "TestSupport.h"

namespace tarvimo::test {
namespace {

TEST(SizeDisplay, ShowsKilobytesWithTheLastThreeDigitsAsDecimals) {
    // The thousands separator comes first and the decimal one second: 1234567 bytes split into
    // 1234 and 567 and show as "1,234.567".
    const platform::NumberSeparators commaPoint{",", "."};
    const platform::NumberSeparators russian{"\xA0", ","};
    struct Case {
        std::int64_t bytes;
        platform::NumberSeparators separators;
        std::string expected;
    };
    // Negative sizes show as nothing, while 0 shows as "0.000". The Russian result is written as
    // two literals because a hex escape swallows the hex digits that follow it.
    const Case cases[] = {
        {-1, commaPoint, ""},
        {-2, commaPoint, ""},
        {0, commaPoint, "0.000"},
        {7, commaPoint, "0.007"},
        {999, commaPoint, "0.999"},
        {1000, commaPoint, "1.000"},
        {999999, commaPoint, "999.999"},
        {1000000, commaPoint, "1,000.000"},
        {1234567, commaPoint, "1,234.567"},
        {1234567, russian,
         "1\xA0"
         "234,567"},
        // Beyond 32 bits: sizes are never cut to 4 GB.
        {5000000001LL, commaPoint, "5,000,000.001"},
        {1234567890123LL, commaPoint, "1,234,567,890.123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeDisplay(c.bytes, c.separators), c.expected) << c.bytes;
    }
}

TEST(ErrorBoxText, AppendsAFullStopWhenTheLastByteLiesAboveIt) {
    struct Case {
        std::string message;
        std::string expected;
    };
    // The full stop is byte 0x2E: the final 'l' of "Disk full" is 0x6C and gets one, ')' is 0x29
    // and does not. As a signed char 0xE0 would be negative and miss its stop.
    const Case cases[] = {
        {"", ""},
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Really!", "Really!"}, // '!' lies below '.'
        {"(see above)", "(see above)"},
        {"path/", "path/."},                                       // '/' lies just above '.'
        {"-", "-"},                                                // just below
        {"\xCE\xF8\xE8\xE1\xEA\xE0", "\xCE\xF8\xE8\xE1\xEA\xE0."}, // Cyrillic bytes count unsigned
        {"x\x98", "x\x98."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorBoxText(c.message), c.expected) << c.message;
    }
}

TEST(ProgramDirChoice, FollowsTheRuleAndTheExecutablesFolder) {
    struct Case {
        ProgramDirRule rule;
        bool exeDirWritable;
        bool besideTheProgram;
    };
    const Case cases[] = {
        {ProgramDirRule::BesideTheProgram, true, true},
        {ProgramDirRule::BesideTheProgram, false, false},
        // An installed program: per-user even where it could write (root running /usr/bin).
        {ProgramDirRule::PerUser, true, false},
        {ProgramDirRule::PerUser, false, false},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, so a per-user folder made by an earlier one cannot
        // satisfy the check below.
        TempDir tmp;
        const std::string exe = tmp / Join({"bin", "tarvimo.exe"});
        const std::string exeDir = tmp / ("bin" + std::string(1, PathDelim));
        const std::string userDir = tmp / Join({"config", "tarvimo"});
        // Answers yes only for the folder spelled with its trailing separator, so the first case
        // also checks the form in which the path is passed.
        const auto writable = [&](const std::string& dir) { return c.exeDirWritable && dir == exeDir; };
        const std::string got = ResolveProgramDir(c.rule, exe, writable, userDir);
        // Numbers the cases by rule and flag: the per-user rule with a writable folder is 1 * 2 +
        // 1 = 3.
        SCOPED_TRACE(static_cast<int>(c.rule) * 2 + c.exeDirWritable);
        EXPECT_EQ(got, c.besideTheProgram ? exeDir : userDir + PathDelim);
        // The per-user folder is made only when it is the one chosen.
        EXPECT_EQ(platform::DirectoryExists(userDir), !c.besideTheProgram);
    }
}

TEST(ProgramDirChoice, RunningProgramGetsAnExistingDirectoryEndingInTheSeparator) {
    // This uses the build's real rule and paths, so it checks only what holds under either rule.
    const std::string dir = ResolveProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), PathDelim);
    EXPECT_TRUE(platform::DirectoryExists(dir));
}

TEST(FormTexts, AreWindows1251Bytes) {
    // Raw bytes first, so that this check does not lean on Cp; the next line then ties Cp to the
    // same bytes, and the later comparisons rest on it.
    EXPECT_EQ(std::string(FormText::Done), "\xC3\xEE\xF2\xEE\xE2\xEE !");
    EXPECT_EQ(std::string(FormText::Done), Cp("Готово !"));
    EXPECT_EQ(std::string(FormText::SameNames), Cp("Одинаковые имена файлов"));
    EXPECT_EQ(FormText::InputMissing("a b"), Cp("Файл = \"a b\" не найден !"));
    EXPECT_EQ(FormText::OverwriteQuestion("x"), Cp("Файл : \"x\" существует. Перезаписать ?"));
    EXPECT_EQ(std::string(FormText::HistoryCreated), Cp("Файл \"истории\" создан : "));
    EXPECT_EQ(std::string(FormText::InfoFileLabel), Cp("Информационный Файл : "));
    EXPECT_EQ(std::string(FormText::ActionDecode), Cp("Действие : ДЕКОДИРОВАНИЕ"));
    EXPECT_EQ(std::string(FormText::DecodingDone), Cp("Декодирование закончено"));
}

} // namespace
} // namespace tarvimo::test
