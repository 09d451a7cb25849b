/*
 * Builds a complete BinHex text in memory in three passes. The plain stream of header and forks
 * comes first, then its run-length packed form, then the 6-bit characters between colons, cut into
 * lines. The passes run in this order because the CRCs cover the unpacked bytes.
 */
#pragma once
// The tests' own BinHex 4.0 writer (checked against uudeview by the command line's interop
// suite): header, both forks with their CRCs, run-length coding, lines of 64 characters.
#include <cstdint>
#include <string>

#include "mail/BinHex.h"

namespace tarvimo::mail::test {

inline std::string BinHexFile(const std::string& name, const std::string& data, const std::string& rsrc) {
    std::string stream;
    std::uint16_t crc = 0;
    auto put = [&](std::uint8_t b) {
        stream.push_back(static_cast<char>(b));
        crc = Crc16(crc, b);
    };
    auto put32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            put(static_cast<std::uint8_t>(v >> s));
    };
    // Two zero bytes are run through the CRC in place of the field itself. The result is pushed
    // straight to the stream, high byte first, because put would count it into the CRC; the reset
    // starts the next section afresh.
    auto closeCrc = [&] {
        const std::uint16_t c = Crc16(Crc16(crc, 0), 0);
        stream.push_back(static_cast<char>(c >> 8));
        stream.push_back(static_cast<char>(c & 0xff));
        crc = 0;
    };
    put(static_cast<std::uint8_t>(name.size()));
    for (char c : name)
        put(static_cast<std::uint8_t>(c));
    put(0);
    for (char c : std::string("TEXTttxt"))
        put(static_cast<std::uint8_t>(c));
    put(0);
    put(0);
    put32(static_cast<std::uint32_t>(data.size()));
    put32(static_cast<std::uint32_t>(rsrc.size()));
    closeCrc();
    for (char c : data)
        put(static_cast<std::uint8_t>(c));
    closeCrc();
    for (char c : rsrc)
        put(static_cast<std::uint8_t>(c));
    closeCrc();

    std::string packed;
    for (std::size_t i = 0; i < stream.size();) {
        const char b = stream[i];
        std::size_t run = 1;
        // The count is one byte, so a longer run is split: 300 equal bytes become runs of 255 and
        // 45.
        while (i + run < stream.size() && stream[i + run] == b && run < 255)
            ++run;
        packed.push_back(b);
        // A literal marker byte is followed by a zero, which tells it from a run.
        if (b == '\x90')
            packed.push_back('\0');
        // The count includes the byte already written: "cccc" becomes 'c', 0x90, 4. A pair is
        // cheaper written out, one byte per round.
        if (run >= 3) {
            packed += '\x90';
            packed.push_back(static_cast<char>(run));
            i += run;
        } else {
            ++i;
        }
    }
    static const char alphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    std::string chars = ":";
    unsigned bits = 0;
    unsigned n = 0;
    for (char c : packed) {
        bits = (bits << 8) | static_cast<std::uint8_t>(c);
        n += 8;
        while (n >= 6) {
            n -= 6;
            chars += alphabet[(bits >> n) & 63];
        }
        // Keeps just the bits not yet written, fewer than 6.
        bits &= (1u << n) - 1;
    }
    // One leftover byte leaves 2 bits, shifted up by 4 to fill the last character with zeros.
    if (n > 0)
        chars += alphabet[(bits << (6 - n)) & 63];
    chars += ':';
    std::string text = "(This file must be converted with BinHex 4.0)\n";
    for (std::size_t i = 0; i < chars.size(); i += 64)
        text += chars.substr(i, 64) + "\n";
    return text;
}

} // namespace tarvimo::mail::test
