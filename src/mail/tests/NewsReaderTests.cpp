// The news formats as the reader finds them in texts: split uuencode posts and what each share
// reports for joining, xxencode and BinHex blocks, message/partial fragments.
#include <gtest/gtest.h>

#include <string>

#include "mail/tests/BinHexEncoder.h"
#include "mail/tests/MailHarness.h"

namespace tarvimo::mail::test {
namespace {

// "Hello, world!" in uuencode and xxencode.
constexpr const char* kUU = "-2&5L;&\\L('=O<FQD(0``";
// The first character gives the length in both: "B" is 13 in the xxencode alphabet, and "-" in
// uuencode is 45 - 32 = 13. Thirteen bytes need five groups of four characters, the last one
// padded.
constexpr const char* kXX = "BG4JgP4wg65RjQalY6E++";

std::string Post(const std::string& subject, const std::string& body) {
    return "From poster@example.org Thu Dec 17 12:00:00 2026\nSubject: " + subject + "\n\n" + body + "\n";
}

// Forty-five bytes a line: "M" lines, as split posts carry them.
std::string MLines(char fill, int lines) {
    std::string out;
    // "M" is 77 - 32 = 45 bytes, carried by 60 characters: 15 groups of four, three bytes each.
    // `fill` must be a uuencode character for the line to be good.
    for (int i = 0; i < lines; ++i)
        out += "M" + std::string(60, fill) + "\n";
    return out;
}

TEST(NewsReader, EachShareOfASplitPostIsAPartToJoin) {
    // The shares stand in the order 2, 1, 3 and are reported in that order, not sorted or joined.
    // The words before the data of part 2 and the signature after it must stay out: two "M" lines
    // give exactly 90 bytes.
    const std::string text = Post("f.bin (2/3)", "Here is part 2.\n\n" + MLines('!', 2) + "\n-- \nsig\n") +
                             Post("f.bin (1/3)", "begin 644 f.bin\n" + MLines('"', 1)) +
                             Post("f.bin (3/3)", std::string(kUU) + "\n`\nend\n");
    const auto found = ReadAll(text);
    ASSERT_EQ(found.size(), 3u);
    const struct {
        unsigned number;
        const char* name;
        std::size_t bytes;
    } want[] = {{2, "", 90}, {1, "f.bin", 45}, {3, "", 13}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Found& f = found[i];
        ASSERT_TRUE(f.info.join);
        // The key is made of the subject without the share's number but with the total, so the
        // three shares get the same key and can be matched.
        EXPECT_EQ(f.info.join->key, "subject:f.bin /3");
        EXPECT_EQ(f.info.join->number, want[i].number);
        EXPECT_EQ(f.info.join->total, 3u);
        EXPECT_FALSE(f.info.join->message);
        EXPECT_EQ(f.info.name, want[i].name);
        EXPECT_EQ(f.bytes.size(), want[i].bytes);
        EXPECT_TRUE(f.result.complete) << f.result.reason;
    }
    EXPECT_EQ(found[1].info.mode, 0644u);
    EXPECT_EQ(found[2].bytes, "Hello, world!");
}

TEST(NewsReader, WhatASplitPostShareReportsWhenItIsDamagedOrCut) {
    {
        // The last share without its "end" line.
        const auto found = ReadAll(Post("f.bin part 2 of 2", std::string(kUU) + "\n"));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_FALSE(found[0].result.complete);
        EXPECT_NE(found[0].result.reason.find("no end line in the last part"), std::string::npos);
    }
    {
        // A damaged line inside the data.
        const auto found = ReadAll(Post("f.bin [1/2]", "begin 644 f.bin\n" + MLines('!', 1) + "M" +
                                                           std::string(60, 'a') + "\n" + MLines('!', 1)));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_FALSE(found[0].result.complete);
        EXPECT_EQ(found[0].result.badLine, 6u);
    }
    {
        // A Subject numbered 1/1, or none: a begin block as usual; text with no data: nothing.
        EXPECT_FALSE(ReadAll(Post("f.bin (1/1)", "begin 644 f.bin\n" + std::string(kUU) + "\n`\nend\n"))
                         .at(0)
                         .info.join);
        // A numbered Subject alone does not make a share; there must be data lines in the body.
        EXPECT_TRUE(ReadAll(Post("f.bin (2/3)", "no data here\nat all\n")).empty());
    }
}

TEST(NewsReader, XxencodeIsToldFromUuencodeByItsFirstLine) {
    // The two sample lines cannot be confused: kXX has lower-case letters, which uuencode lacks,
    // and kUU has marks such as "&" and ";", which xxencode lacks. A blank line after "begin" must
    // not disturb the choice. The last case has no "end" line, so it is incomplete although its
    // bytes are whole.
    const struct {
        std::string text;
        Encoding encoding;
        bool complete;
    } cases[] = {
        {"begin 644 a.txt\n" + std::string(kXX) + "\n+\nend\n", Encoding::XX, true},
        {"begin 644 a.txt\n\n" + std::string(kXX) + "\r\n+\r\nend\r\n", Encoding::XX, true},
        {"begin 644 a.txt\n" + std::string(kUU) + "\n`\nend\n", Encoding::UU, true},
        {"begin 644 a.txt\n" + std::string(kXX) + "\n+\n", Encoding::XX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = ReadAll(c.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].info.encoding, c.encoding);
        EXPECT_EQ(found[0].info.name, "a.txt");
        EXPECT_EQ(found[0].bytes, "Hello, world!");
        EXPECT_EQ(found[0].result.complete, c.complete);
    }
}

TEST(NewsReader, BinHexGivesItsNameAndDataForkWhereverATextHoldsIt) {
    // 0x90 is BinHex's repeat marker, so as data it has to be escaped, and the hundred equal
    // letters are a natural case for a run.
    const std::string data = "data fork \x90\x90\x90\x90 bytes" + std::string(100, 'z');
    const std::string hqx = BinHexFile("Read Me", data, "");
    const auto found = ReadAll("Subject: x\n\nsome words\n" + hqx + "more words\n" + hqx);
    ASSERT_EQ(found.size(), 2u);
    for (const Found& f : found) {
        EXPECT_EQ(f.info.encoding, Encoding::BinHex);
        EXPECT_EQ(f.info.name, "Read Me");
        EXPECT_EQ(f.bytes, data);
        EXPECT_TRUE(f.result.complete) << f.result.reason;
    }
    const auto forks = ReadAll(BinHexFile("two", "d", "resource"));
    ASSERT_EQ(forks.size(), 1u);
    EXPECT_TRUE(forks[0].result.complete);
    // Leaving out the resource fork does not make the file incomplete; it gives one warning with
    // the fork's size, 8 for the letters of "resource".
    ASSERT_EQ(forks[0].result.warnings.size(), 1u);
    EXPECT_NE(forks[0].result.warnings[0].find("resource fork of 8 bytes left out"), std::string::npos);

    std::string cut = hqx.substr(0, hqx.size() - 20);
    const auto damaged = ReadAll(cut);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_FALSE(damaged[0].result.complete);
}

TEST(NewsReader, AMessagePartialFragmentIsItsBodyAsItStands) {
    const std::string text =
        "From a Thu Dec 17 12:00:00 2026\nContent-Type: message/partial; id=\"x@y\"; number=2; total=2\n\n"
        "line one\r\nline two\n\n\n"
        "From a Thu Dec 17 12:00:00 2026\nContent-Type: message/partial; number=1\n\nno id: no fragment\n\n"
        "From a Thu Dec 17 12:00:00 2026\nContent-Type: message/partial; id=\"x@y\"; number=1\n\n"
        "Subject: inner\n\n\nfirst\n";
    const auto found = ReadAll(text);
    // The middle message has a number but no id, so there is nothing to match it by and it is not
    // reported.
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0].info.join);
    EXPECT_EQ(found[0].info.join->key, "partial:x@y");
    EXPECT_EQ(found[0].info.join->number, 2u);
    EXPECT_EQ(found[0].info.join->total, 2u);
    EXPECT_TRUE(found[0].info.join->message);
    // The blank lines before the next From line are not part of the fragment, and the mixed CRLF
    // and LF stay as they are. Blank lines inside a body are kept, as the other fragment shows.
    EXPECT_EQ(found[0].bytes, "line one\r\nline two\n");
    ASSERT_TRUE(found[1].info.join);
    EXPECT_EQ(found[1].info.join->number, 1u);
    // The header of this fragment gives no total, which is reported as 0.
    EXPECT_EQ(found[1].info.join->total, 0u);
    EXPECT_EQ(found[1].bytes, "Subject: inner\n\n\nfirst\n");
}

} // namespace
} // namespace tarvimo::mail::test
