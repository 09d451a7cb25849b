// The decoders' rules for text that is not quite the encoder's: skips, early stops, padded
// groups, blanks, the zero-count test. One table, run on both paths.
#include <gtest/gtest.h>

#include <string>

#include "CodecHarness.h"

namespace tarvimo::test {
namespace {

// Negative, so it cannot be mistaken for a real stream position; the test replaces it with the
// size of the case's text.
constexpr std::int64_t kToEnd = -1;

// One text with what a decode of it must leave behind; `name` only labels a failure.
struct RuleCase {
    const char* name;
    UUMethods method;
    std::string text;
    std::string bytes;
    int reports;
    std::int64_t stopsAt; // input position when decoding ends; kToEnd for the whole text
};

std::string Times(std::string_view piece, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}
// "QUJD" is the Base64 and "04)#" the UU of "ABC".
const std::string kAbc = "ABC";

// 43 bytes in exactly 60 characters: 14 whole groups and one padded with "==". With its CR LF the
// line ends at 62, the stop its case expects.
const std::string kFox = "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==";

// A stop falls after the line that ended decoding, so "Zm9vYg==\r\n" stops at 10. In the spoilt
// 76-column case the leading "-" is passed over, which leaves "QUJ" as the last group; its missing
// fourth character counts as padding, so decoding ends after two 77-byte lines, at 154. In "Z.9v"
// the "." counts as 63, and 25, 63, 61, 47 pack into 67 FF 6F. In the last UU case A1 is a count
// of 1 and D6 D6 are 54, 54, which give the single byte DB.
const RuleCase kRuleCases[] = {
    // MIME
    {"empty MIME text", uuBase64, "", "", 0, kToEnd},
    {"one line", uuBase64, "Zm9v\r\n", "foo", 0, kToEnd},
    {"padded line ends decoding after it", uuBase64, "Zm9vYg==\r\nZm9v\r\n", "foob", 0, 10},
    {"second text after a padded one is not read", uuBase64, "Zm8=\r\nZm9v\r\n", "fo", 0, 6},
    {"rest of a line after a padded group still decodes", uuBase64, "Zm9vYg==Zm9v\r\nZm9v\r\n",
     "foob\x01\x99\xBD", 0, 14},
    {"a line whose pad is its last character", uuBase64, kFox + "\r\nZm9v\r\n",
     "The quick brown fox jumps over the lazy dog", 0, 62},
    {"short and empty lines are skipped", uuBase64, "\r\n\n=\r\nab\r\nZm9v\r\n", "foo", 0, kToEnd},
    {"blanks before data are passed over", uuBase64, "   Zm9v\r\n\t-Zm9v\r\n", "foofoo", 0, kToEnd},
    {"==== lines are skipped", uuBase64, "====\r\nZm9v\r\n=====\r\nZm9v\r\n", "foofoo", 0, kToEnd},
    {"=== ends decoding at once", uuBase64, "Zm9v\r\n===\r\nZm9v\r\n", "foo", 0, 11},
    {"a leading = ends decoding at once", uuBase64, "=Zm9v\r\nZm9v\r\n", "", 0, 7},
    {"a CR among the leading characters ends decoding", uuBase64, "-\rZm9v\r\nZm9v\r\n", "", 0, 8},
    {"a line of non-digits is skipped", uuBase64, "----\r\n:::?\r\nZm9v\r\n", "foo", 0, kToEnd},
    {"a digit only in last place is no data", uuBase64, "--Z\r\nZm9v\r\n", "foo", 0, kToEnd},
    {"junk inside a line is passed over between groups", uuBase64, "Zm9v.-Zm9v\r\n", "foofoo", 0, kToEnd},
    {"later characters of a group are taken as they come", uuBase64, "Z.9v\r\n", "\x67\xFF\x6F", 0, kToEnd},
    {"lines of other lengths decode", uuBase64, "Zm9vYmFyZm9v\r\nYmFy\r\n", "foobarfoobar", 0, kToEnd},
    {"letters of a header are taken for digits", uuBase64, "From\r\n", "\x16\xBA\x26", 0, kToEnd},
    // MIME in other writers' layouts, which the fast path takes whole where it can
    {"Base64 in 64 columns with LF", uuBase64, Times(Times("QUJD", 16) + "\n", 3) + "QUI=\n",
     Times(kAbc, 48) + "AB", 0, kToEnd},
    {"Base64 in 76 columns with CR LF", uuBase64, Times(Times("QUJD", 19) + "\r\n", 3) + "QUJD\r\n",
     Times(kAbc, 58), 0, kToEnd},
    {"a 76-column line with a character outside the alphabet", uuBase64,
     Times("QUJD", 19) + "\n-" + Times("QUJD", 18) + "QUJ\nQUJD\n", Times(kAbc, 37) + "AB", 0, 154},
    {"a 76-column line ending in padding ends decoding", uuBase64,
     Times(Times("QUJD", 19) + "\n", 2) + Times("QUJD", 18) + "QUI=\nQUJD\n", Times(kAbc, 56) + "AB", 0, 231},
    {"Base64 without line breaks", uuBase64, Times("QUJD", 400), Times(kAbc, 400), 0, kToEnd},
    // UU in other writers' layouts
    {"a uuencode file: begin, 61-column LF lines, a short last line, end", uuCode,
     "begin 644 f\n" + Times("M" + Times("04)#", 15) + "\n", 2) + "#04)#\n`\nend\n", Times(kAbc, 31), 0,
     kToEnd},
    {"61-column UU lines with CR LF", uuCode, Times("M" + Times("04)#", 15) + "\r\n", 3), Times(kAbc, 45), 0,
     kToEnd},
    {"an M line with a character past the grave accent", uuCode,
     "M" + Times("04)#", 15) + "\nMa4)#" + Times("04)#", 14) + "\n",
     Times(kAbc, 15) +
         "\x05"
         "BC" +
         Times(kAbc, 14),
     0, kToEnd},
    // UU
    {"empty UU text", uuCode, "", "", 0, kToEnd},
    {"encoder's text", uuCode, "#86)C\r\n`\r\n", "abc", 0, kToEnd},
    {"a last group written with four characters", uuCode, "!80``\r\n\"86(`\r\n", "aab", 0, kToEnd},
    {"characters after the count's need are ignored", uuCode, "#86)Cxyz\r\n", "abc", 0, kToEnd},
    {"short and empty lines are skipped", uuCode, "\r\nab\n`\r\n#86)C\r\n", "abc", 0, kToEnd},
    {"zero count followed by end", uuCode, "```\r\nend\r\n#86)C\r\n", "abc", 0, kToEnd},
    {"blank count followed by end", uuCode, "   \r\nend\r\n", "", 0, kToEnd},
    {"zero count followed by other text reports once", uuCode, "```\r\n#86)C\r\n#86)C\r\n", "abc", 1, kToEnd},
    {"zero count at the end reports", uuCode, "#86)C\r\n```\r\n", "abc", 1, kToEnd},
    {"every zero count is tested", uuCode, "```\r\nxx\r\n```\r\n", "", 2, kToEnd},
    {"a zero count does not end decoding", uuCode, "```\r\nend\r\n!80\r\n", "a", 0, kToEnd},
    {"bytes of any value are reduced modulo 64", uuCode, "\xA1\xD6\xD6\r\n", "\xDB", 0, kToEnd},
};

class DecodeRules : public BothPaths {};
TARVIMO_BOTH_PATHS(DecodeRules);

// All rows run within one test per path, so the trace carries the row's name and text to tell
// which one failed.
TEST_P(DecodeRules, EachCaseGivesItsBytesReportsAndStop) {
    for (const auto& c : kRuleCases) {
        SCOPED_TRACE(std::string(c.name) + ": \"" + Printable(c.text) + "\"");
        const RunRecord run = RunDecode(c.text, Opts(c.method));
        EXPECT_EQ(Printable(run.output), Printable(c.bytes));
        EXPECT_EQ(ReportCount(run), c.reports);
        EXPECT_EQ(run.inputPosition,
                  c.stopsAt == kToEnd ? static_cast<std::int64_t>(c.text.size()) : c.stopsAt);
        EXPECT_EQ(run.outputPosition, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(run.error, "");
        // back() on an empty vector is undefined, so the count is asserted first; a run records at
        // least its begin and its end event.
        ASSERT_GE(run.events.size(), 2u);
        EXPECT_TRUE(run.events.back().starts_with("EndDecode"));
    }
}

// With the input at 6 the padded "Zm8=" is not read; from 0 decoding would have stopped there with
// "fo". "bar" leaves the output at 2 + 3 = 5, and the input ends at 6 + 6 = 12.
TEST_P(DecodeRules, StartsWhereTheInputStandsAndLeavesTheOutputAfterItsBytes) {
    RunOptions o = Opts(uuBase64);
    o.inputStart = 6; // past the first line
    o.outputStart = 2;
    const RunRecord run = RunDecode("Zm8=\r\nYmFy\r\n", o);
    EXPECT_EQ(run.output, "bar");
    EXPECT_EQ(run.outputPosition, 5);
    EXPECT_EQ(run.inputPosition, 12);
    const std::vector<std::string> events = {"BeginDecode in@6 out@2", "EndDecode in@12 out@5"};
    EXPECT_EQ(run.events, events);
}

// The lines end at 7, 12, 17 and 22. The zero count makes the next line, "xyz", the one tested for
// "end"; the test uses that line up and it gives no bytes. The report therefore comes with the
// input at 17 and "abc" already written, the output at 3. A path that reads ahead or holds output
// back has to bring both streams to these positions before it reports, since a handler may look at
// them.
TEST_P(DecodeRules, TheReportComesWhenTheTestedLineIsUsedAndEverythingBeforeIsWritten) {
    const RunRecord run = RunDecode("#86)C\r\n```\r\nxyz\r\n!80\r\n", Opts(uuCode));
    EXPECT_EQ(run.output, "abca");
    const std::vector<std::string> events = {"BeginDecode in@0 out@0", "Report[ No end line.] in@17 out@3",
                                             "EndDecode in@22 out@4"};
    EXPECT_EQ(run.events, events);
}

} // namespace
} // namespace tarvimo::test
