#include "Cp1251Escape.h"

#include <array>
#include <cstdint>

namespace tarvimo::cp1251 {
namespace {

// Code points of the bytes 0x80..0xFF. 0x98 has no character in the code page; it maps to
// the C1 control U+0098 so that no byte is lost on the way to Unicode and back.
constexpr std::array<char16_t, 128> kHigh = [] {
    std::array<char16_t, 128> t{
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    };
    for (int i = 0x40; i < 0x80; ++i) // А..я are contiguous
        t[static_cast<std::size_t>(i)] = static_cast<char16_t>(0x0410 + (i - 0x40));
    return t;
}();

constexpr char32_t kEscapeCodePoint = 0x98;

[[nodiscard]] char32_t CodePointOf(unsigned char b) {
    return b < 0x80 ? b : kHigh[b - 0x80u];
}

// The table's byte for the code point, if it has one.
[[nodiscard]] std::optional<char> ByteOf(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < 0x40; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

void AppendEscape(std::string& out, char32_t cp) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char hex[8];
    std::size_t n = 0;
    for (; cp != 0; cp >>= 4)
        hex[n++] = kDigits[cp & 0xF];
    out += kEscape;
    out += '{';
    while (n > 0)
        out += hex[--n];
    out += '}';
}

} // namespace

CodePoints Decode(std::string_view s) {
    CodePoints out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        const auto tail = s[i] == kEscape ? TailAt(s, i + 1) : std::nullopt;
        if (!tail) {
            out.push_back(CodePointOf(b));
            continue;
        }
        out.push_back(tail->cp);
        i += tail->length;
    }
    return out;
}

std::string Encode(const CodePoints& cps) {
    std::string out;
    out.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        // U+0098 is the table's own 0x98 unless what follows would read as its escape tail.
        if (cp == kEscapeCodePoint && TailAt(cps, i + 1)) {
            AppendEscape(out, cp);
            continue;
        }
        if (const auto byte = ByteOf(cp)) {
            out += *byte;
            continue;
        }
        AppendEscape(out, cp);
    }
    return out;
}

} // namespace tarvimo::cp1251
