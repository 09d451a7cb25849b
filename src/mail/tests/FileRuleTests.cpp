// What counts as a file in a MIME message, base64 with characters outside its alphabet, and
// nesting of any depth.
#include <gtest/gtest.h>

#include "mail/tests/MailHarness.h"

namespace tarvimo::mail::test {
namespace {

struct Want {
    std::string name;
    Encoding encoding;
    std::string bytes;
};

// `files` is in the order the reader must report them; an empty list means that nothing in the
// text counts as a file.
struct RuleCase {
    const char* label;
    std::string text;
    std::vector<Want> files;
};

[[nodiscard]] std::string Mixed(const std::string& parts) {
    return "From: a@b\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\npreamble\r\n" + parts +
           "--XX--\r\nepilogue\r\n";
}

// `headers` must end with CRLF, because the "\r\n" added after it is the blank line that closes
// the header block. `body` must end with a line end too, or the next "--XX" would not start a
// line; that last line end belongs to the boundary, not to the file.
[[nodiscard]] std::string Part(const std::string& headers, const std::string& body) {
    return "--XX\r\n" + headers + "\r\n" + body;
}

TEST(FileRule, AttachmentsNamedPartsAndLeavesThatAreNoTextAreFilesWhateverTheirEncoding) {
    const std::string text = Part("Content-Type: text/plain\r\n", "Hello.\r\n");
    // A body loses just one line end: "one\r\ntwo\r\n\r\n" must come back as "one\r\ntwo\r\n". The
    // binary case gives std::string its lengths, 9 for the body and 7 for the result, because the
    // literal alone would end at the NUL after "a". In the begin block "#" means 35 - 32 = 3
    // bytes, and "86)C" holds them: "abc".
    const RuleCase cases[] = {
        {"7bit text attachment: the line end before the boundary is the boundary's",
         Mixed(text + Part("Content-Type: text/plain\r\nContent-Disposition: attachment; filename=a.txt\r\n",
                           "one\r\ntwo\r\n\r\n")),
         {{"a.txt", Encoding::Raw, "one\r\ntwo\r\n"}}},
        {"named part without a transfer encoding",
         Mixed(Part("Content-Type: text/x-vcard; name=card.vcf\r\n", "BEGIN:VCARD\r\nEND:VCARD\r\n")),
         {{"card.vcf", Encoding::Raw, "BEGIN:VCARD\r\nEND:VCARD"}}},
        {"unnamed signature: a leaf that is no text",
         Mixed(text + Part("Content-Type: application/pgp-signature\r\n", "-----BEGIN PGP-----\r\nxyz\r\n")),
         {{"", Encoding::Raw, "-----BEGIN PGP-----\r\nxyz"}}},
        {"binary bytes as they stand: NUL, a bare CR, LF alone",
         Mixed(Part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n",
                    std::string("a\0b\rc\nd\r\n", 9))),
         {{"", Encoding::Raw, std::string("a\0b\rc\nd", 7)}}},
        {"attachment by disposition alone",
         Mixed(Part("Content-Type: text/calendar\r\nContent-Disposition: attachment\r\n"
                    "Content-Transfer-Encoding: 8bit\r\n",
                    "BEGIN:VCALENDAR\r\n")),
         {{"", Encoding::Raw, "BEGIN:VCALENDAR"}}},
        {"quoted-printable leaf that is no text",
         Mixed(Part("Content-Type: application/x-thing\r\nContent-Transfer-Encoding: quoted-printable\r\n",
                    "a=3Db\r\n")),
         {{"", Encoding::QuotedPrintable, "a=b"}}},
        {"inline text stays out, also quoted-printable and base64 text; a begin block inside is found",
         Mixed(text +
               Part("Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n",
                    "a=3Db\r\n") +
               Part("Content-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n", "PGI+\r\n") +
               Part("Content-Type: text/plain\r\n", "begin 644 u.bin\r\n#86)C\r\n`\r\nend\r\n")),
         {{"u.bin", Encoding::UU, "abc"}}},
        {"a message of one part that is a file keeps its last line end",
         "From: a@b\nContent-Type: application/octet-stream; name=one.bin\n\nline\n",
         {{"one.bin", Encoding::Raw, "line\n"}}},
        {"the text's last line without a line end gets none",
         "Content-Type: application/octet-stream\n\nline",
         {{"", Encoding::Raw, "line"}}},
        {"an attached message is read for its files, not taken as one",
         Mixed(Part("Content-Type: message/rfc822\r\nContent-Disposition: attachment; filename=m.eml\r\n",
                    "Subject: inner\r\nContent-Type: application/zip; name=z.zip\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\nUEs=\r\n")),
         {{"z.zip", Encoding::Base64, "PK"}}},
        {"a multipart without a boundary is no file",
         Mixed(Part("Content-Type: multipart/mixed\r\n", "stuff\r\n")),
         {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Found> found = ReadAll(c.text);
        // A failed ASSERT leaves the whole test, so later cases do not run; in return the loop
        // below can index both lists with the same i.
        ASSERT_EQ(found.size(), c.files.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].info.name, c.files[i].name);
            EXPECT_EQ(found[i].info.encoding, c.files[i].encoding);
            EXPECT_EQ(found[i].bytes, c.files[i].bytes);
            EXPECT_TRUE(found[i].result.complete) << found[i].result.reason;
            EXPECT_TRUE(found[i].result.warnings.empty());
        }
    }
}

// Strict mode does not refuse an unknown encoding: both modes must give the same raw bytes, a
// complete result and the same warning.
TEST(FileRule, AnUnknownEncodingIsWrittenAsItStandsWithAWarning) {
    const std::string text = Mixed(
        Part("Content-Type: application/octet-stream; name=x.b9\r\nContent-Transfer-Encoding: base9000\r\n",
             "q9q9\r\n"));
    for (bool strict : {false, true}) {
        const std::vector<Found> found = ReadAll(text, {strict});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].info.encoding, Encoding::Raw);
        EXPECT_EQ(found[0].bytes, "q9q9");
        EXPECT_TRUE(found[0].result.complete);
        EXPECT_EQ(
            found[0].result.warnings,
            std::vector<std::string>{"line 6: transfer encoding \"base9000\" unknown: written as it stands"});
    }
}

TEST(FileRule, LongRawLinesComeInPiecesAndJoinAgain) {
    const std::string line(5000, 'x');
    const std::string text =
        Mixed(Part("Content-Type: application/octet-stream\r\n", line + "\r\n" + line + "\r\n"));
    for (std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
        const std::vector<Found> found = ReadAll(text, {false, 1000}, chunk);
        ASSERT_EQ(found.size(), 1u);
        // With a buffer of 1000 bytes each line is five times as long as the buffer. The result
        // must have 5000 + 2 + 5000 = 10002 bytes: the line end between the lines stays, the one
        // before the boundary goes, and a joint between pieces adds nothing.
        EXPECT_EQ(found[0].bytes, line + "\r\n" + line);
    }
}

// One body read in both modes: the default mode gives `bytes` and a single `warning`, strict mode
// an incomplete file with `badLine`.
struct SkipCase {
    const char* label;
    std::string body;
    std::string bytes;     // in the default mode
    std::string warning;   // in the default mode
    std::uint64_t badLine; // in strict mode
};

TEST(Base64Alphabet, OutsideCharactersAreSkippedWithAWarningAndRefusedWhenStrict) {
    // "Hello, world!" is SGVsbG8sIHdvcmxkIQ==; the body starts on line 9.
    const SkipCase cases[] = {
        {"one stray character", "SGVs*bG8s\r\nIHdvcmxkIQ==\r\n", "Hello, world!",
         "line 9: characters outside the base64 alphabet skipped", 9},
        {"blanks and marks inside lines, counted once per line", "SGVs bG8s\r\nIHd.vcm.xk\r\nIQ==\r\n",
         "Hello, world!", "line 9: characters outside the base64 alphabet skipped (on 2 lines)", 9},
        {"a group split by the skipped characters", "SG!Vs\r\nbG8sIHdvcmxkIQ=\r\n=\r\n", "Hello, world!",
         "line 9: characters outside the base64 alphabet skipped", 9},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = Mixed(Part("Content-Type: application/octet-stream; name=h.txt\r\n"
                                            "Content-Transfer-Encoding: base64\r\n",
                                            c.body));
        const std::vector<Found> tolerant = ReadAll(text);
        ASSERT_EQ(tolerant.size(), 1u);
        EXPECT_EQ(tolerant[0].bytes, c.bytes);
        EXPECT_TRUE(tolerant[0].result.complete) << tolerant[0].result.reason;
        EXPECT_EQ(tolerant[0].result.warnings, std::vector<std::string>{c.warning});

        // Strict mode still reports the file, but as incomplete, and tells of the stray character
        // through `badLine` instead of a warning.
        const std::vector<Found> strict = ReadAll(text, {true});
        ASSERT_EQ(strict.size(), 1u);
        EXPECT_FALSE(strict[0].result.complete);
        EXPECT_EQ(strict[0].result.badLine, c.badLine);
        EXPECT_TRUE(strict[0].result.warnings.empty());
    }
}

// `depth` multiparts inside each other, the innermost holding a.bin; after all of them close, the
// outermost holds b.bin.
[[nodiscard]] std::string Nested(std::size_t depth) {
    // `depth` must be at least 1: this header already opens level 0, and depth - 1 below would
    // wrap around for 0.
    std::string text = "Content-Type: multipart/mixed; boundary=\"b0\"\n\n";
    // Level i is a part of level i - 1, so its header follows the boundary of that level. For
    // depth 3, "--b0" announces b1, "--b1" announces b2, and a.bin then follows "--b2".
    for (std::size_t i = 1; i < depth; ++i) {
        text += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=\"b" +
                std::to_string(i) + "\"\n\n";
    }
    text +=
        "--b" + std::to_string(depth - 1) +
        "\nContent-Type: application/octet-stream; name=a.bin\nContent-Transfer-Encoding: base64\n\nYQ==\n";
    // The condition compares before it decrements, so the body sees depth - 1 down to 1. Level 0
    // is left open because b.bin still has to go into it.
    for (std::size_t i = depth; i-- > 1;) {
        text += "--b" + std::to_string(i) + "--\n";
    }
    text += "--b0\nContent-Type: application/octet-stream; name=b.bin\n\nb\n--b0--\n";
    return text;
}

// b.bin shows that the reader finds its way back to level 0 after the inner levels close; at depth
// 10000 that takes 9999 closing lines.
TEST(Depth, NestingIsBoundedByMemoryOnly) {
    for (std::size_t depth : {std::size_t{1}, std::size_t{65}, std::size_t{10000}}) {
        SCOPED_TRACE(depth);
        const std::vector<Found> found = ReadAll(Nested(depth));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].info.name, "a.bin");
        EXPECT_EQ(found[0].bytes, "a");
        EXPECT_TRUE(found[0].result.complete);
        EXPECT_EQ(found[1].info.name, "b.bin");
        EXPECT_EQ(found[1].bytes, "b");
        EXPECT_TRUE(found[1].result.complete);
    }
}

TEST(Depth, TheInnermostBoundaryWinsAndAnOuterOneClosesTheInnerLevels) {
    // "b" and "b--" are both boundaries: "--b--" starts a part of the inner level. Then the outer
    // "--a--" closes both levels, and the inner part before it ends there.
    const std::string text = "Content-Type: multipart/mixed; boundary=a\n\n--a\n"
                             "Content-Type: multipart/mixed; boundary=b\n\n--b\n"
                             "Content-Type: multipart/mixed; boundary=b--\n\n--b--\n"
                             "Content-Type: application/x-one\n\none\n--a--\n"
                             "Content-Type: application/x-two\n\ntwo\n";
    const std::vector<Found> found = ReadAll(text);
    // The x-two part comes after "--a--" has closed the outermost level, so it is epilogue and
    // must not be reported.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, "one");
    // Neither inner level has a closing line of its own; a part ended by an outer boundary counts
    // as complete all the same.
    EXPECT_TRUE(found[0].result.complete);
}

} // namespace
} // namespace tarvimo::mail::test
