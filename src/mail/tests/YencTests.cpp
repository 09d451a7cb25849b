// yEnc posts through the reader: the keyword lines, round trips of the tests' own writer in
// every style with every escape at every place, delivered whole, in small reads and through a
// small buffer, then damaged posts and posts among other text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MailHarness.h"
#include "YencMaker.h"
#include "mail/YencKeywords.h"

namespace tarvimo::mail::test {
namespace {

TEST(YencKeywords, ParseTheLinesWritersWrite) {
    const auto b = ParseYbegin("=ybegin part=2 total=3 line=128 size=123456 name=my file (2).bin  \r\n");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size, 123456u);
    EXPECT_EQ(b->line, 128u);
    EXPECT_EQ(b->part, 2u);
    EXPECT_EQ(b->total, 3u);
    EXPECT_EQ(b->name, "my file (2).bin");

    const auto bare = ParseYbegin("=ybegin size=0 name=");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, "");
    EXPECT_FALSE(bare->part);
    EXPECT_EQ(ParseYbegin("=ybegin line=128 size=5 foo=bar name=a=b c")->name, "a=b c");

    const auto p = ParseYpart("=ypart begin=1 end=384000");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->begin, 1u);
    EXPECT_EQ(p->end, 384000u);

    const auto e = ParseYend("=yend size=384000 part=1 pcrc32=0x0A1B2C3D crc32=ffffffff\r");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->size, 384000u);
    EXPECT_EQ(e->part, 1u);
    EXPECT_EQ(e->pcrc32, 0x0A1B2C3Du);
    EXPECT_EQ(e->crc32, 0xFFFFFFFFu);
    EXPECT_EQ(ParseYend("=yend size=3 crc32=abc")->crc32, 0xABCu);
    EXPECT_TRUE(ParseYend("=yend"));
}

TEST(YencKeywords, RefuseLinesThatLackWhatTheyMustHold) {
    const char* const refused[] = {
        "=ybegin line=128 name=x",      // no size
        "=ybegin line=128 size=10",     // no name
        "=ybegin size=1x name=x",       // size not a number
        "=ybegin part=0 size=1 name=x", // parts count from 1
        "=ybegins size=1 name=x",       // another keyword
        "=ypart begin=1",               // no end
        "=ypart begin=0 end=5",         // begin counts from 1
        "=ypart begin=7 end=5",         // begin past end
        "=yend size=3 crc32=123456789", // nine digits
        "=yend size=3 pcrc32=xyz",      // not hexadecimal
        "=yend size=-3",                // not a number
    };
    for (const char* line : refused) {
        EXPECT_FALSE(ParseYbegin(line) || ParseYpart(line) || ParseYend(line)) << line;
    }
    EXPECT_TRUE(ParseYpart("=ypart begin=6 end=5")) << "an empty part";
}

std::string Bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

struct RoundTrip {
    std::string what;
    std::string bytes;
    YencStyle style;
};

// Every byte a writer escapes (or may), at the places that matter for a line of 128: its start,
// its second column, its last two columns, past its end and the file's last byte.
std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> cases;
    const YencStyle lf{128, false, true, false};
    const YencStyle bare{128, true, false, false};
    const YencStyle wire{128, true, false, true};
    const YencStyle narrow{61, true, true, false};
    for (const YencStyle& style : {YencStyle{}, lf, bare, wire, narrow}) {
        const std::string tag = "line=" + std::to_string(style.line) + (style.crlf ? " CRLF" : " LF") +
                                (style.escapeOptional ? " all escapes" : " needed escapes") +
                                (style.doubleDots ? " dots doubled" : "");
        for (const std::size_t n : {0, 1, 127, 128, 129, 256})
            cases.push_back(
                {tag + ", " + std::to_string(n) + " bytes", Bytes(n, static_cast<unsigned>(n)), style});
        cases.push_back({tag + ", 100000 bytes", Bytes(100000, 1), style});
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        cases.push_back({tag + ", every byte", all + all, style});
        // The bytes that become NUL, LF, CR, '=', TAB, blank and '.'.
        for (const int critical : {0xD6, 0xE0, 0xE3, 0x13, 0xDF, 0xF6, 0x04}) {
            for (const std::size_t at : {0, 1, 126, 127, 128, 129, 298, 299}) {
                std::string bytes(300, 'a');
                bytes[at] = static_cast<char>(critical);
                bytes[at ^ 1u] = static_cast<char>(critical);
                cases.push_back(
                    {tag + ", byte " + std::to_string(critical) + " at " + std::to_string(at), bytes, style});
            }
        }
    }
    return cases;
}

TEST(YencRead, GivesBackWhatEveryStyleOfWriterWrote) {
    for (const RoundTrip& c : RoundTrips()) {
        const std::string text = YencSingle("f.bin", c.bytes, c.style);
        for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
            for (const std::size_t buffer : {std::size_t{1} << 20, std::size_t{64}}) {
                // A line in pieces shows no length: a doubled dot is undone only on a line that
                // fits the buffer (a megabyte in real runs).
                if (c.style.doubleDots && buffer < c.style.line)
                    continue;
                ReadOptions options;
                options.bufferBytes = buffer;
                const auto found = ReadAll(text, options, chunk);
                ASSERT_EQ(found.size(), 1u) << c.what;
                EXPECT_EQ(found[0].info.encoding, Encoding::YEnc);
                EXPECT_EQ(found[0].info.name, "f.bin");
                EXPECT_TRUE(found[0].result.complete)
                    << c.what << " chunk " << chunk << " buffer " << buffer << ": " << found[0].result.reason;
                ASSERT_EQ(found[0].bytes, c.bytes) << c.what << " chunk " << chunk << " buffer " << buffer;
            }
        }
    }
}

struct Damage {
    const char* what;
    std::string text;
    std::string reason; // what the reason must hold
    std::string bytes;  // what the tolerant reader writes
};

std::vector<Damage> Damages() {
    const std::string five = "hello";
    const std::string data = YencData(five, {});
    const std::string crc = Hex8(TestCrc(five));
    // A wire text whose last, short line starts with a doubled dot: the one case the line
    // length cannot tell, left to the checks.
    const std::string dotLast = std::string(128, 'a') + "\x04"
                                                        "b";
    std::string wire = YencSingle("d.bin", dotLast, {128, true, false, true});
    return {
        {"size= too large",
         "=ybegin line=128 size=6 name=x\r\n" + data + "=yend size=6 crc32=" + crc + "\r\n",
         "size: 6 bytes expected, 5 decoded", five},
        {"=yend size= other", "=ybegin line=128 size=5 name=x\r\n" + data + "=yend size=4\r\n",
         "=yend gives 4 bytes", five},
        {"crc32 wrong", "=ybegin line=128 size=5 name=x\r\n" + data + "=yend size=5 crc32=12345678\r\n",
         "crc32=12345678, the bytes have " + crc, five},
        {"pcrc32 wrong", "=ybegin line=128 size=5 name=x\r\n" + data + "=yend size=5 pcrc32=1\r\n",
         "pcrc32=00000001", five},
        {"no =yend", "=ybegin line=128 size=5 name=x\r\n" + data, "no =yend line", five},
        {"damaged =yend", "=ybegin line=128 size=5 name=x\r\n" + data + "=yend size=5 crc32=zz\r\n",
         "damaged =yend line", five},
        {"escape at a line's end", "=ybegin line=128 size=5 name=x\r\nrs=\r\n" + data + "=yend size=5\r\n",
         "line 2: escape at the end of a line", five},
        {"doubled dot on a short last line", wire, "size: 130 bytes expected, 131 decoded",
         dotLast.substr(0, 128) + "\x04" + dotLast.substr(128)},
    };
}

TEST(YencRead, ReportsWhatIsWrongAndKeepsWhatWasDecoded) {
    for (const Damage& d : Damages()) {
        const auto found = ReadAll(d.text);
        ASSERT_EQ(found.size(), 1u) << d.what;
        EXPECT_FALSE(found[0].result.complete) << d.what;
        EXPECT_NE(found[0].result.reason.find(d.reason), std::string::npos)
            << d.what << ": " << found[0].result.reason;
        EXPECT_EQ(found[0].bytes, d.bytes) << d.what;
    }
}

TEST(YencRead, StrictStopsAtTheFirstDamagedLine) {
    ReadOptions strict;
    strict.strict = true;
    const std::string text = "=ybegin line=128 size=5 name=x\r\nrs=\r\nklm\r\n=yend size=5\r\nafter\r\n"
                             "=ybegin line=128 size=1 name=y\r\nk\r\n=yend size=1\r\n";
    const auto found = ReadAll(text, strict);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0].result.complete);
    EXPECT_EQ(found[0].result.badLine, 2u);
    EXPECT_TRUE(found[1].result.complete) << found[1].result.reason;
    EXPECT_EQ(found[1].bytes, "A");
}

TEST(YencRead, FindsPostsAmongOtherText) {
    const std::string a = Bytes(1000, 3);
    const std::string b = Bytes(300, 4);
    const std::string mailbox = "From poster Thu Dec 17 10:00:00 2026\n" +
                                Article("a.bin (1/1)", "Here it is:\r\n\r\n" + YencSingle("a.bin", a)) +
                                "\nFrom poster Thu Dec 17 10:01:00 2026\n" +
                                Article("b.bin", YencSingle("b.bin", b, {64, false}), false);
    auto found = ReadAll(mailbox);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].info.name, "a.bin");
    EXPECT_EQ(found[0].bytes, a);
    EXPECT_EQ(found[1].info.name, "b.bin");
    EXPECT_EQ(found[1].bytes, b);
    EXPECT_TRUE(found[0].result.complete && found[1].result.complete);

    // Inside a MIME text part, a post without its =yend still ends at the boundary, and the
    // next part is read.
    const std::string mime =
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"--b\"\r\n\r\n"
        "----b\r\nContent-Type: text/plain\r\n\r\n=ybegin line=128 size=3 name=c\r\nklm\r\n"
        "----b\r\nContent-Type: text/plain\r\n\r\n" +
        YencSingle("d", "xyz") + "------b--\r\n";
    found = ReadAll(mime);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0].result.complete);
    EXPECT_NE(found[0].result.reason.find("no =yend line"), std::string::npos);
    EXPECT_EQ(found[0].bytes, "ABC");
    EXPECT_TRUE(found[1].result.complete);
    EXPECT_EQ(found[1].bytes, "xyz");

    // A =ybegin before the last one's =yend: the first ends there, incomplete.
    found = ReadAll("=ybegin line=128 size=3 name=e\nklm\n" + YencSingle("f", "abc", {128, false}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].result.reason.find("no =yend line"), std::string::npos);
    EXPECT_EQ(found[1].bytes, "abc");
    EXPECT_TRUE(found[1].result.complete);
}

// A post cut off in a mailbox ends where the next message's "From " line follows a blank line,
// however the text comes: the line kernels used to take that line as data when a large read had
// it buffered, and the post then ran on into the next message.
TEST(YencRead, TheNextMessageInAMailboxEndsAPostWithoutItsYendAtEveryReadSize) {
    const std::string data = Bytes(1000, 5);
    for (const std::string blank : {"", " ", " \t"}) {
        const std::string text =
            "From a Thu Dec 17 10:00:00 2026\n=ybegin line=128 size=1000 name=a.bin\r\n" +
            YencData(data, {}) + blank +
            "\r\nFrom b Thu Dec 17 10:01:00 2026\r\nSubject: next\r\n\r\nText.\r\n";
        std::vector<Found> first;
        for (const std::size_t buffer : {std::size_t{1} << 20, std::size_t{64}}) {
            for (const std::size_t chunk : {0, 1, 7}) {
                ReadOptions options;
                options.bufferBytes = buffer;
                const auto found = ReadAll(text, options, chunk);
                const std::string where = "blank \"" + blank + "\", buffer " + std::to_string(buffer) +
                                          ", chunk " + std::to_string(chunk);
                ASSERT_EQ(found.size(), 1u) << where;
                EXPECT_NE(found[0].result.reason.find("no =yend line"), std::string::npos) << where;
                EXPECT_EQ(found[0].bytes.substr(0, data.size()), data) << where;
                EXPECT_LE(found[0].bytes.size(), data.size() + blank.size()) << where; // the blanks are data
                if (first.empty())
                    first = found;
                EXPECT_EQ(found[0].bytes, first[0].bytes) << where;
            }
        }
    }
}

TEST(YencRead, GivesEachPartOfAPostInSeveralItsPlaceAndChecks) {
    const std::string bytes = Bytes(7000, 9);
    const auto parts = YencParts("p q.bin", bytes, 3000);
    const auto found = ReadAll(parts[2] + parts[0] + parts[1]);
    ASSERT_EQ(found.size(), 3u);
    const std::size_t numbers[] = {3, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        const Found& f = found[i];
        const std::size_t n = numbers[i];
        ASSERT_TRUE(f.info.join) << i;
        EXPECT_EQ(f.info.join->key, "yenc:p q.bin:7000");
        EXPECT_EQ(f.info.join->number, n);
        EXPECT_EQ(f.info.join->total, 3u);
        EXPECT_EQ(f.info.join->offset, static_cast<std::int64_t>((n - 1) * 3000));
        EXPECT_EQ(f.info.join->size, 7000);
        EXPECT_TRUE(f.result.complete) << f.result.reason;
        EXPECT_EQ(f.bytes, bytes.substr((n - 1) * 3000, 3000));
        EXPECT_EQ(f.result.crc32, TestCrc(f.bytes));
        EXPECT_EQ(f.result.fileCrc32, TestCrc(bytes));
        EXPECT_EQ(f.result.fileSize, 7000);
    }
    // A part without its =ypart line cannot be placed: it is damaged.
    std::string unplaced = parts[1];
    unplaced.erase(unplaced.find("=ypart"),
                   unplaced.find("\r\n", unplaced.find("=ypart")) + 2 - unplaced.find("=ypart"));
    const auto lost = ReadAll(unplaced);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_FALSE(lost[0].result.complete);
    EXPECT_NE(lost[0].result.reason.find("no =ypart line"), std::string::npos) << lost[0].result.reason;
    // A post of one part with a =ypart line, as some writers make it.
    const auto single =
        ReadAll("=ybegin line=128 size=3 name=s\r\n=ypart begin=1 end=3\r\nklm\r\n=yend size=3\r\n");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].result.complete) << single[0].result.reason;
    EXPECT_FALSE(single[0].info.join);
    EXPECT_EQ(single[0].bytes, "ABC");
}

} // namespace
} // namespace tarvimo::mail::test
