/*
 * Checks UTF-8 sequence by sequence and converts text that fails the check through a single-byte
 * code page. Utf8SequenceAt holds the rules, IsUtf8 walks a text with it, and Utf8Or1251 decides
 * for the text as a whole, so one bad byte sends all of it through the table.
 */
#include "mail/Utf8.h"

#include <array>

#include "support/Cp1251.h"

namespace tarvimo::mail {
namespace {

[[nodiscard]] bool IsTail(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned lowest = 0; // the smallest second byte, to refuse overlong forms
    unsigned highest = 0xBF;
    // C0 and C1 are left out, as they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // E0 A0 80 is U+0800, the first character that needs three bytes; a lower second byte
        // would be overlong.
        lowest = c == 0xE0 ? 0xA0 : 0x80;
        highest = c == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        lowest = c == 0xF0 ? 0x90 : 0x80;
        highest = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > s.size()) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lowest || second > highest) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsTail(s, i + k)) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string Utf8FromCp1251Bytes(std::string_view s) {
    // Built on the first call and kept; entry b stands for byte 0x80 + b.
    static const std::array<std::string, 128> upper = [] {
        std::array<std::string, 128> table;
        for (std::size_t b = 0; b < table.size(); ++b) {
            table[b] = Utf8From1251(std::string(1, static_cast<char>(0x80 + b)));
        }
        return table;
    }();
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += upper[b - 0x80];
        }
    }
    return out;
}

std::string Utf8Or1251(std::string_view s) {
    return IsUtf8(s) ? std::string(s) : Utf8FromCp1251Bytes(s);
}

std::string_view Utf8Prefix(std::string_view s, std::size_t bytes) {
    if (s.size() <= bytes) {
        return s;
    }
    // s[end] is the first byte left out. If it is a tail byte the cut splits a character, so it
    // moves back to the lead byte: 61 D0 B6 cut at 2 gives just 61.
    std::size_t end = bytes;
    while (end > 0 && IsTail(s, end)) {
        --end;
    }
    return s.substr(0, end);
}

} // namespace tarvimo::mail
