/*
 * Checks ParseSubjectPart, which finds part numbers in a post's subject and gives the number, the
 * total and the rest of the text without them. One test walks a table of subjects with the
 * expected result or none; the other runs whole series of twelve posts and wants one rest for each
 * series.
 */
#include <gtest/gtest.h>

#include "mail/SplitPosts.h"

namespace tarvimo::mail {
namespace {

struct SubjectCase {
    const char* subject;
    const char* rest; // nullptr: no part numbers
    // Zero in the rows without part numbers, where it is not compared: the loop moves on before
    // reaching it.
    unsigned number;
    unsigned total;
};

TEST(SplitPosts, ReadsTheSubjectFormsOfAFileSplitOverPosts) {
    // The accepted rows have a number from 1 to the total, so 0/3 and 4/3 give nothing. Brackets
    // must pair, and "of" needs blanks and whole numbers around it.
    const SubjectCase cases[] = {
        {"holiday.jpg (1/3)", "holiday.jpg", 1, 3},
        {"holiday.jpg (3/3)", "holiday.jpg", 3, 3},
        {"holiday.jpg ( 2 / 3 )", "holiday.jpg", 2, 3},
        {"holiday.jpg [2/3]", "holiday.jpg", 2, 3},
        {"[2/3] holiday.jpg", "holiday.jpg", 2, 3},
        {"holiday.jpg 2 of 3", "holiday.jpg", 2, 3},
        {"holiday.jpg - part 2 of 3", "holiday.jpg -", 2, 3},
        {"holiday.jpg - Part 2 Of 3", "holiday.jpg -", 2, 3},
        {"PART 10 OF 12 holiday.jpg", "holiday.jpg", 10, 12},
        {"holiday.jpg (007/120)", "holiday.jpg", 7, 120},
        {"Re: holiday.jpg (1/1)", "Re: holiday.jpg", 1, 1},
        // A series' own numbers before the file's: the last form is the file's.
        {"[04/12] - \"holiday.rar\" yEnc (2/5)", "[04/12] - \"holiday.rar\" yEnc", 2, 5},
        {"holiday.jpg (1/3) and more  text", "holiday.jpg and more text", 1, 3},
        // Not part numbers.
        {"holiday.jpg", nullptr, 0, 0},
        {"holiday.jpg (0/3)", nullptr, 0, 0},
        {"holiday.jpg (4/3)", nullptr, 0, 0},
        {"holiday.jpg (1/)", nullptr, 0, 0},
        {"holiday.jpg (1/3", nullptr, 0, 0},
        {"holiday.jpg (1/3]", nullptr, 0, 0},
        {"room 1 of3", nullptr, 0, 0},
        {"room1 of 3", nullptr, 0, 0},
        {"one of 3", nullptr, 0, 0},
        {"departure 1 of 3x", nullptr, 0, 0},
        {"date (12/1000000)", nullptr, 0, 0},
        {"x (99999999/99999999)", nullptr, 0, 0},
        {"", nullptr, 0, 0},
    };
    for (const SubjectCase& c : cases) {
        SCOPED_TRACE(c.subject);
        const auto part = ParseSubjectPart(c.subject);
        // ASSERT rather than EXPECT: a mismatch ends the test here, before an empty result could
        // be dereferenced below.
        ASSERT_EQ(part.has_value(), c.rest != nullptr);
        if (!part)
            continue;
        EXPECT_EQ(part->rest, c.rest);
        EXPECT_EQ(part->number, c.number);
        EXPECT_EQ(part->total, c.total);
    }
}

TEST(SplitPosts, EveryPostOfAFileGivesTheSameRest) {
    for (const char* form : {"f.zip (%u/12)", "f.zip [%u/12]", "f.zip %u of 12", "f.zip part %u of 12"}) {
        std::string first;
        for (unsigned n = 1; n <= 12; ++n) {
            char subject[64];
            std::snprintf(subject, sizeof subject, form, n);
            const auto part = ParseSubjectPart(subject);
            ASSERT_TRUE(part) << subject;
            EXPECT_EQ(part->number, n);
            // Later posts are held against post 1, so going from one digit to two at 10 must leave
            // no trace in the rest.
            if (n == 1)
                first = part->rest;
            EXPECT_EQ(part->rest, first) << subject;
        }
    }
}

} // namespace
} // namespace tarvimo::mail
