#include "Cp1251.h"

#include <array>
#include <cstdint>

namespace tarvimo {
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

constexpr char kReplacement = '?';

[[nodiscard]] char16_t CodePointOf(unsigned char b) {
    return b < 0x80 ? static_cast<char16_t>(b) : kHigh[b - 0x80u];
}

[[nodiscard]] char ByteOf(std::uint32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < 0x40; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return kReplacement;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; advances i past it. An ill-formed sequence yields
// nullopt-like 0xFFFFFFFF and consumes its maximal well-formed prefix (at least one byte).
constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

[[nodiscard]] std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    std::size_t need = 0;
    std::uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0Fu;
        lo = b0 == 0xE0 ? 0xA0 : 0x80; // no overlongs
        hi = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07u;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kInvalid;
    }
    for (std::size_t k = 0; k < need; ++k) {
        if (i >= s.size())
            return kInvalid;
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < (k == 0 ? lo : 0x80) || b > (k == 0 ? hi : 0xBF))
            return kInvalid;
        cp = (cp << 6) | (b & 0x3Fu);
        ++i;
    }
    return cp;
}

} // namespace

std::string Utf8From1251(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string Cp1251FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = DecodeUtf8(utf8, i);
        out += cp == kInvalid ? kReplacement : ByteOf(cp);
    }
    return out;
}

std::u16string Utf16From1251(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char c : s)
        out += CodePointOf(static_cast<unsigned char>(c));
    return out;
}

std::string Cp1251FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            ++i; // a pair is one character, and none beyond U+FFFF is in the code page
            out += kReplacement;
        } else if (high || low) {
            out += kReplacement;
        } else {
            out += ByteOf(u);
        }
    }
    return out;
}

} // namespace tarvimo
