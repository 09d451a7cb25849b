/*
 * Writes BinHex texts with the tests' own encoder and reads them back through BinHexBody. Decode
 * plays the caller's part: it finds the start line, feeds the lines after it, opens the output
 * when the header is reported and gathers everything into one struct. The damage tests alter or
 * cut a good text and compare the reason given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BinHexEncoder.h"
#include "mail/BinHex.h"

namespace tarvimo::mail {
namespace {

using test::BinHexFile;

// `why` is nullptr when neither Feed nor Finish found fault; `ready` tells whether the header
// callback ran.
struct Decoded {
    std::string data;
    BinHexHeader header;
    bool ready = false;
    const char* why = nullptr;
};

// Feeds the text's lines after the start line.
Decoded Decode(const std::string& text) {
    Decoded d;
    TMemoryStream stream;
    Output out(4096);
    BinHexBody body;
    // The output gets its stream here and not before, so nothing can be written ahead of a
    // complete header.
    const BinHexBody::HeaderReady ready = [&](const BinHexHeader& h) {
        d.header = h;
        d.ready = true;
        out.Start(&stream);
    };
    std::size_t at = 0;
    bool started = false;
    while (at < text.size() && !body.Ended()) {
        std::size_t end = text.find('\n', at);
        // A last line without '\n' runs to the end of the text; `at` then lands one past it and
        // the loop ends.
        end = end == std::string::npos ? text.size() : end;
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!started) {
            started = IsBinHexStart(line);
            continue;
        }
        if (const char* why = body.Feed(line, out, ready)) {
            d.why = why;
            break;
        }
    }
    // Finish is asked when no line was refused, so the first reason is kept. For a text that is
    // just the start line nothing is fed, and the reason can come from here alone.
    if (d.why == nullptr)
        d.why = body.Finish();
    // Has to come before the stream is read, or bytes still held in the output would be missing.
    out.Flush();
    d.data = stream.Bytes();
    return d;
}

// A repeatable pattern, so a failure shows up again with the same bytes. With seed 3, byte 7 is 21
// + 1 = 22.
std::string Bytes(std::size_t n, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * seed + i / 7) & 0xff));
    return s;
}

TEST(BinHex, Crc16IsXmodems) {
    std::uint16_t crc = 0;
    for (char c : std::string("123456789"))
        crc = Crc16(crc, static_cast<std::uint8_t>(c));
    EXPECT_EQ(crc, 0x31c3); // the catalogue's check value of CRC-16/XMODEM
}

TEST(BinHex, DecodesTheDataForkOfEverySizeAndRun) {
    // The sizes sit on the edges of the run coding: 255 is the longest run one count holds, 3 the
    // shortest the encoder packs, and 1000 zeros need four runs (three of 255 and one of 235). The
    // marker appears alone and as a run, since it needs its own escape.
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"the marker alone", "\x90"},
        {"a run of the marker", std::string(300, '\x90')},
        {"a run", "ab" + std::string(255, 'c') + std::string(3, 'd') + "e"},
        {"a run over 255", std::string(1000, '\0')},
        {"every byte", Bytes(256, 1)},
        {"a line's length", Bytes(48, 3)},
        {"large", Bytes(200000, 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = Decode(BinHexFile("name.txt", c.data, ""));
        EXPECT_EQ(d.why, nullptr) << d.why;
        EXPECT_TRUE(d.ready);
        EXPECT_EQ(d.header.name, "name.txt");
        EXPECT_EQ(d.header.dataLength, c.data.size());
        EXPECT_EQ(d.data, c.data);
    }
}

TEST(BinHex, LeavesTheResourceForkOutButChecksIt) {
    // The fork's bytes must stay out of `data`, while its length still shows in the header.
    const Decoded d = Decode(BinHexFile("two forks", "data", Bytes(1000, 5)));
    EXPECT_EQ(d.why, nullptr);
    EXPECT_EQ(d.data, "data");
    EXPECT_EQ(d.header.resourceLength, 1000u);
}

TEST(BinHex, SaysWhatIsDamaged) {
    const std::string good = BinHexFile("f", Bytes(500, 7), "rsrc");
    // The characters of the text that hold the header's CRC, the data and the resource fork.
    const std::size_t colon = good.find(':');
    auto flip = [&](std::size_t at) {
        // Both letters belong to the alphabet, so a flip changes decoded bits and is caught by a
        // CRC, not as a foreign character.
        std::string t = good;
        t[at] = t[at] == 'a' ? 'b' : 'a';
        return t;
    };
    // The two cuts differ in the colon: without it the text has no end, with it the text ends
    // properly but holds less data than the header promised. The zero-length name comes from the
    // encoder with a matching CRC, so the length itself must be refused.
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"header", flip(colon + 10), "header CRC does not match"},
        {"data", flip(colon + 300), "data fork CRC does not match"},
        {"resource", flip(good.rfind(':') - 6), "resource fork CRC does not match"},
        {"foreign character", good.substr(0, colon + 40) + "~" + good.substr(colon + 41),
         "character out of alphabet"},
        {"cut in the data", good.substr(0, colon + 200), "no closing ':'"},
        {"cut and closed", good.substr(0, colon + 200) + ":", "data fork cut short"},
        {"no data at all", "(This file must be converted with BinHex 4.0)\n", "no data"},
        {"zero name length", BinHexFile("", "x", ""), "name length out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = Decode(c.text);
        // Compares the text, and a nullptr reason fails the check instead of being read.
        EXPECT_STREQ(d.why, c.why);
    }
}

} // namespace
} // namespace tarvimo::mail
