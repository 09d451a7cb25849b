/*
 * Checks DecodeXXLine and IsXXLine on single lines. XXLine builds the input independently of the
 * decoder, and Decode runs a line through an Output into a memory stream, handing back the bytes
 * and the reason for a refusal. The tests cover round trips, damaged lines and telling the format
 * from uuencode.
 */
#include <gtest/gtest.h>

#include <string>

#include "mail/XxEncode.h"

namespace tarvimo::mail {
namespace {

const std::string kXX = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The test's own encoder: one line for up to 45 bytes.
std::string XXLine(const std::string& bytes) {
    // The count comes first, as one character: 3 bytes give '1'. "abc" becomes 24, 22, 9, 35 and
    // so the line "1MK7X".
    std::string line(1, kXX[bytes.size()]);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = 0;
        // Bytes missing from the last group count as zero, so each group still gives four
        // characters.
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (int shift = 18; shift >= 0; shift -= 6)
            line += kXX[(v >> shift) & 63];
    }
    return line;
}

std::string Decode(const std::string& line, const char** why = nullptr) {
    TMemoryStream stream;
    Output out(4096);
    out.Start(&stream);
    const char* w = DecodeXXLine(line, out);
    // Flushed even after a refusal, so that bytes written by a refused line would show up in the
    // result.
    out.Flush();
    if (why != nullptr)
        *why = w;
    return stream.Bytes();
}

TEST(XxEncode, DecodesEveryLineLengthAndByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    for (std::size_t length = 0; length <= 45; ++length) {
        // Starts 37 apart shift the byte values through the groups; length 34 from 222 reaches
        // byte 255.
        for (std::size_t at = 0; at + length <= all.size(); at += 37) {
            const std::string bytes = all.substr(at, length);
            // Not null beforehand, so the null checked below must come from the decoder.
            const char* why = "unset";
            EXPECT_EQ(Decode(XXLine(bytes), &why), bytes) << length << " at " << at;
            EXPECT_EQ(why, nullptr);
        }
    }
    // The well-known full line starts with 'h' and the empty last line is '+'.
    EXPECT_EQ(XXLine(std::string(45, 'x'))[0], 'h');
    EXPECT_EQ(XXLine(""), "+");
}

TEST(XxEncode, RefusesDamagedLinesWithoutWritingAnything) {
    const std::string good = XXLine("hello, world");
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {good.substr(0, good.size() - 1), "line shorter than its count"},
        {good + "++++" + "+", "line longer than its count"},
        {good.substr(0, 5) + "!" + good.substr(6), "character out of alphabet"},
        {good.substr(0, 5) + " " + good.substr(6), "character out of alphabet"},
        {"", "empty line"},
    };
    // The bad character at index 5 opens the second group; the empty result shows that the intact
    // first group was not written either.
    for (const auto& c : cases) {
        const char* why = nullptr;
        EXPECT_EQ(Decode(c.line, &why), "") << c.line;
        EXPECT_STREQ(why, c.why) << c.line;
    }
    // A group more than the count needs (some writers add a check character) and trailing blanks.
    const char* why = "unset";
    EXPECT_EQ(Decode(good + "+  ", &why), "hello, world");
    EXPECT_EQ(why, nullptr);
}

TEST(XxEncode, TellsItsLinesFromUuencodeLines) {
    const struct {
        std::string line;
        bool xx;
    } cases[] = {
        {XXLine(std::string(45, 'a')), true},
        {XXLine("abc"), true},
        {XXLine(""), true},
        {"M86)C9&5F9VAI:FML;6YO<'%R<W1U=G=X>7I!0D-$149'2$E*2TQ-3D]045)3", false}, // uuencode
        {"#86)C", false},                                                         // uuencode "abc"
        {"", false},
        {"hello there", false},
        {XXLine("abc").substr(1), false},
    };
    // Without its count, "MK7X" reads 'M' as 24 bytes, which need 32 characters.
    for (const auto& c : cases)
        EXPECT_EQ(IsXXLine(c.line), c.xx) << c.line;
}

} // namespace
} // namespace tarvimo::mail
