// Hand-made texts: damaged and cut-off parts in both modes, look-alikes of begin lines, long
// lines, listing without streams, and stream faults.
#include <gtest/gtest.h>

#include "mail/tests/MailHarness.h"
#include "support/Exceptions.h"

namespace tarvimo::mail::test {
namespace {

// "Hello, world!" and its encodings.
constexpr const char* kB64 = "SGVsbG8s\nIHdvcmxk\nIQ==\n";
// The first character counts the line's bytes: '-' is 45 - 32 = 13, which takes five groups of
// four characters. The "`" line counts zero bytes. No "end" line is included, so a test adds it or
// leaves it out.
constexpr const char* kUU = "-2&5L;&\\L('=O<FQD(0``\n`\n";

[[nodiscard]] std::string Multipart(const std::string& body, bool closed = true) {
    return "From: a@b\nContent-Type: multipart/mixed; boundary=\"XX\"\n\npreamble\n--XX\n"
           "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
           "Content-Disposition: attachment; filename=f.bin\n\n" +
           body + (closed ? "--XX--\n" : "");
}

// One text with the outcome expected of it. `bytes` is compared in tolerant mode or for a complete
// part, so strict damaged rows leave it empty.
struct DamageCase {
    const char* label;
    std::string text;
    bool strict;
    std::uint64_t badLine; // 0: the end is missing, or nothing is damaged
    bool complete;
    const char* reason; // the start of the reason
    std::string bytes;
};

TEST(Damage, StrictStopsAtTheFirstBadLineTolerantSkipsItAndBothSayWhere) {
    // Its second line is line 11 of the multipart; a character outside the alphabet would be
    // skipped, a misplaced '=' is damage.
    const std::string badB64 = "SGVsbG8s\nI=dvcmxk\nIQ==\n";
    // The damaged line is left out whole: the first line gives "Hello,", the third "!".
    const std::string goodEnd = "Hello,!";
    const DamageCase cases[] = {
        {"clean", Multipart(kB64), false, 0, true, "", "Hello, world!"},
        {"bad char tolerant", Multipart(badB64), false, 11, false, "line 11: '=' inside a group", goodEnd},
        {"bad char strict", Multipart(badB64), true, 11, false, "line 11: '=' inside a group", ""},
        {"no closing boundary", Multipart(kB64, false), false, 0, false, "no closing boundary",
         "Hello, world!"},
        {"one char left over", Multipart("SGVsbG8s\nI\n"), false, 11, false, "line 11: last group incomplete",
         "Hello,"},
        {"padding then more", Multipart("SGVsbG8s\nIQ=x\n"), true, 11, false, "line 11: characters after",
         ""},
        {"junk after padding is passed over", Multipart("IQ==\n-- \nsig\n"), true, 0, true, "", "!"},
        {"uu no end", std::string("begin 644 a\n") + kUU, false, 0, false, "no end line", "Hello, world!"},
        {"uu line too long", std::string("begin 644 a\n!80") + std::string(20, 'A') + "\nend\n", false, 2,
         false, "line 2: line longer than its count", ""},
        {"uu bad char strict", std::string("begin 644 a\n-2&5L;&\\L('=O<FQD(0``\n#abc\nend\n"), true, 3,
         false, "line 3: character out of alphabet", ""},
        {"base64 block no end", "begin-base64 644 a\nSGVsbG8s\n", false, 0, false, "no end line", "Hello,"},
        {"qp bad escape",
         "Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n"
         "Content-Disposition: attachment; filename=q.txt\n\nab=3D\n=ZZ\ncd\n",
         false, 6, false, "line 6: '=' without two hex digits", "ab=\ncd\n"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Found> found = ReadAll(c.text, {c.strict});
        // Stops the test before found[0] is read from an empty result.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].result.complete, c.complete);
        EXPECT_EQ(found[0].result.badLine, c.badLine);
        EXPECT_TRUE(found[0].result.reason.starts_with(c.reason)) << found[0].result.reason;
        // After a strict stop the test leaves open how much had been written by then.
        if (!c.strict || c.complete) {
            EXPECT_EQ(found[0].bytes, c.bytes);
        }
    }
}

TEST(Text, OnlyRealBeginLinesOpenBlocks) {
    const std::string text = std::string("Let us begin the work.\nbegin now\nbegin 644\n") + kUU +
                             "end\nbeginning\nbegin-base64 600 b64.txt\n" + kB64 + "====\n";
    const std::vector<Found> found = ReadAll(text);
    // "begin now" has the form of a begin line with a name and no mode, yet it must not open a
    // block here. The two files are the one without a name and b64.txt.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].info.name, ""); // a begin line without a name still gives its file
    // Lines count from 1 and the begin line itself is meant: two lines of text come before it.
    EXPECT_EQ(found[0].info.firstLine, 3u);
    EXPECT_EQ(found[0].bytes, "Hello, world!");
    EXPECT_EQ(found[1].info.name, "b64.txt");
    EXPECT_EQ(found[1].info.mode, 0600u);
    EXPECT_EQ(found[1].bytes, "Hello, world!");
    EXPECT_TRUE(found[1].result.complete);
}

TEST(Text, ZeroCharactersAsBlankOrBacktickAndLinesCutShortDecodeAlike) {
    // 45 zero bytes and 3 more: "M" + 60 of '`' or of ' ' (then stripped to nothing), "#```".
    const std::string backtick = "M" + std::string(60, '`') + "\n#````\n`\n";
    // Trailing blanks are often stripped in transit, so a line of zeros may shrink to its count
    // character. The empty third line is the zero-count line with its blank gone too.
    const std::string blank = "M\n#\n\n";
    for (const std::string& body : {backtick, blank}) {
        for (const char* eol : {"\n", "\r\n"}) {
            std::string text = "begin 644 z\n" + body + "end\n";
            // `eol` is a pointer, so it is wrapped in a string to compare the text and not the
            // address.
            if (std::string(eol) == "\r\n") {
                std::string crlf;
                for (char c : text) {
                    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                }
                text = crlf;
            }
            const std::vector<Found> found = ReadAll(text);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_TRUE(found[0].result.complete) << found[0].result.reason;
            // 'M' counts 77 - 32 = 45 bytes and '#' 35 - 32 = 3, together 48, whether or not the
            // characters are there.
            EXPECT_EQ(found[0].bytes, std::string(48, '\0'));
        }
    }
}

TEST(Text, ALineLongerThanTheBufferDecodesInPiecesAsBase64AndIsDamagedAsUU) {
    std::string data;
    // 3000 is a multiple of 3, so the encoder loop below never reads past the end and needs no
    // padding.
    for (int i = 0; i < 3000; ++i) {
        data += static_cast<char>(i * 7 % 251);
    }
    // One long base64 line, as a writer without line breaks gives it.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                           (static_cast<unsigned char>(data[i + 1]) << 8) |
                           static_cast<unsigned char>(data[i + 2]);
        // The shifts 18, 12, 6 and 0 cut three bytes into four characters, so the line grows to
        // 4000 characters.
        for (int s = 18; s >= 0; s -= 6) {
            line += kAlphabet[(v >> s) & 63];
        }
    }
    const std::string text = "begin-base64 644 long\r\n" + line + "\r\n====\r\n";
    // With a size of 1000 the line can't be held at once and must arrive in several pieces. The
    // result has to be the same bytes, with no group lost where one piece meets the next.
    const std::vector<Found> found = ReadAll(text, {false, 1000});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].result.complete) << found[0].result.reason;
    EXPECT_EQ(found[0].bytes, data);

    const std::string uu = "begin 644 u\nM" + std::string(2000, 'A') + "\nend\n";
    const std::vector<Found> damaged = ReadAll(uu, {true, 1000});
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_FALSE(damaged[0].result.complete);
    EXPECT_EQ(damaged[0].result.badLine, 2u);
}

TEST(Text, ALastLineWithoutLineEndCountsWhateverTheReadsDeliver) {
    // The last line is longer than what came before it: after the buffer moved its bytes to the
    // front, the line must be taken from there.
    const std::string name(200, 'n');
    // The last line has 10 + 200 characters against the 2 of "x\n" before it, and no line end
    // follows it.
    const std::string text = "x\nbegin 644 " + name;
    // Varies how the text is delivered; the results must not depend on it.
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
        const std::vector<Found> found = ReadAll(text, {false, 4096}, chunk);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].info.name, name);
        // The begin line opened a block although nothing comes after it, so the file is reported
        // as cut off and not dropped.
        EXPECT_EQ(found[0].result.reason, "no end line");
    }
}

TEST(Structure, PostmarksSeparateMessagesButBodyLinesStartingWithFromDoNot) {
    const std::string part = "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
                             "Content-Disposition: attachment; filename=\"a.bin\"\n\n";
    // "From the start." follows a blank line, as a postmark does, so a blank line and the word
    // "From" together must not be enough to start a new message.
    const std::string message = "From: x@y\nContent-Type: multipart/mixed; boundary=B\n\n--B\n"
                                "Content-Type: text/plain\n\nFrom the start.\n\nFrom here on, text.\n--B\n" +
                                part + kB64 + "--B--\n";
    // The first message is cut off: its part ends at the next postmark without its boundary.
    const std::string box = "From someone Tue Dec 15 10:00:00 2026\n" +
                            message.substr(0, message.size() - 6) +
                            "\nFrom other@host Wed Dec 16 11:30:00 2026\n" + message;
    // Cutting 6 characters removed exactly "--B--\n" from the first message, and the line end put
    // before the second postmark makes the blank line ahead of it.
    const std::vector<Found> found = ReadAll(box);
    // The text/plain parts yield no file, which leaves one attachment from each message.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0].result.complete);
    EXPECT_EQ(found[0].result.reason, "no closing boundary");
    EXPECT_EQ(found[0].bytes, "Hello, world!");
    // Both messages use the boundary B, so the second is complete only if nothing of the cut-off
    // first one carries over.
    EXPECT_TRUE(found[1].result.complete);
    EXPECT_EQ(found[1].bytes, "Hello, world!");
}

TEST(Structure, PartsThatHoldNoFileAreSkippedAndNamesComeFromTheRightHeader) {
    const std::string text =
        "Content-Type: multipart/mixed; boundary=\"outer\"\n\n--outer\n"
        "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\nSGVsbG8=\n--outer\n"
        "Content-Type: text/html\nContent-Transfer-Encoding: quoted-printable\n\n<p>=3D</p>\n--outer\n"
        "Content-Type: application/pdf; name=\"type-name.pdf\"\nContent-Transfer-Encoding: base64\n"
        "Content-Disposition: attachment; filename=\"disp-name.pdf\"\n\nSGVsbG8=\n--outer\n"
        "Content-Type: image/gif; name=only-type.gif\nContent-Transfer-Encoding: BASE64\n\nSGVsbG8=\n"
        "--outer\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\nSGVsbG8=\n"
        "--outer--\nepilogue\n";
    const std::vector<Found> found = ReadAll(text);
    // Five parts, three files: the text/plain and text/html parts have no file name and are passed
    // over, though both are encoded. The octet-stream part has none either but still counts as a
    // file.
    ASSERT_EQ(found.size(), 3u);
    // The name in Content-Disposition wins over the one in Content-Type, which serves when it
    // stands alone, as in the next part.
    EXPECT_EQ(found[0].info.name, "disp-name.pdf");
    EXPECT_EQ(found[1].info.name, "only-type.gif");
    EXPECT_EQ(found[2].info.name, ""); // a file part without a name
    for (const Found& f : found) {
        EXPECT_EQ(f.bytes, "Hello");
        EXPECT_TRUE(f.result.complete);
    }
}

TEST(Sink, ListingWithoutStreamsStillEndsEveryPart) {
    // No fault is set, so the stream just delivers its text. The text holds a multipart attachment
    // and a uu block after the closing boundary, so both kinds are listed.
    kit::FaultyStream in(Multipart(kB64) + "\nbegin 644 x\n" + kUU + "end\n");
    RecordingSink sink;
    sink.listOnly = true;
    ReadFiles(in, sink, {});
    ASSERT_EQ(sink.found.size(), 2u);
    for (const Found& f : sink.found) {
        EXPECT_TRUE(f.ended);
        // The parts are still decoded and judged without a stream: complete is expected although
        // no bytes were kept.
        EXPECT_TRUE(f.result.complete);
        EXPECT_TRUE(f.bytes.empty());
    }
}

TEST(Faults, ReadAndWriteErrorsReachTheCaller) {
    const std::string text = Multipart(kB64);
    kit::FaultyStream failingRead(text);
    // The fault is set before reading begins and strikes while the input is being read. The error
    // must leave ReadFiles as an exception and not turn into a part reported as damaged.
    failingRead.readFailAt = 40;
    RecordingSink sink;
    EXPECT_THROW(ReadFiles(failingRead, sink, {}), EInOutError);

    // A sink whose stream fails on writing. The stream is a member, so the pointer Begin gives out
    // stays valid as long as the sink does.
    struct FullDisk final : PartSink {
        kit::FaultyStream out;
        TStream* Begin(const PartInfo&) override {
            out.writeFailAt = 3;
            return &out;
        }
        void End(const PartInfo&, const PartResult&) override {}
    } full;
    // A fresh input with no read fault, so the exception expected here can come from the writing
    // side alone.
    kit::FaultyStream in(text);
    EXPECT_THROW(ReadFiles(in, full, {}), EInOutError);
}

} // namespace
} // namespace tarvimo::mail::test
