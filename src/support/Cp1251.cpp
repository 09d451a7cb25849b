#include "Cp1251.h"

#include "Cp1251Escape.h"

namespace tarvimo {
namespace {

using cp1251::CodePoints;

// Decodes one UTF-8 sequence at s[i] and advances i past it. An ill-formed sequence consumes its
// maximal well-formed prefix (at least one byte) and yields nothing: the caller keeps those bytes.
[[nodiscard]] bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) {
        cp = b0;
        return true;
    }
    std::size_t need = 0;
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
        return false;
    }
    for (std::size_t k = 0; k < need; ++k) {
        if (i >= s.size())
            return false;
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < (k == 0 ? lo : 0x80) || b > (k == 0 ? hi : 0xBF))
            return false;
        cp = (cp << 6) | (b & 0x3Fu);
        ++i;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

[[nodiscard]] bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// The lone surrogate that stands for a byte of a name that is not UTF-8.
constexpr char32_t kByteBase = 0xDC00;
[[nodiscard]] bool IsCarriedByte(char32_t cp) {
    return cp >= kByteBase + 0x80 && cp <= kByteBase + 0xFF;
}

// UTF-8 of the text; a surrogate that stands for no byte goes to `other`, or stops the
// conversion when `other` is 0.
[[nodiscard]] std::optional<std::string> BytesOf(std::string_view s, char32_t other) {
    std::string out;
    out.reserve(s.size() * 2);
    for (const char32_t cp : cp1251::Decode(s)) {
        if (IsCarriedByte(cp)) {
            out += static_cast<char>(cp - kByteBase);
        } else if (IsSurrogate(cp)) {
            if (other == 0)
                return std::nullopt;
            AppendUtf8(out, other);
        } else {
            AppendUtf8(out, cp);
        }
    }
    return out;
}

} // namespace

std::string Cp1251FromUtf8(std::string_view bytes) {
    CodePoints cps;
    cps.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (DecodeUtf8(bytes, i, cp)) {
            cps.push_back(cp);
            continue;
        }
        for (std::size_t k = start; k < i; ++k) // every byte of it is 0x80 or more
            cps.push_back(kByteBase + static_cast<unsigned char>(bytes[k]));
    }
    return cp1251::Encode(cps);
}

std::string Cp1251FromUtf16(std::u16string_view utf16) {
    CodePoints cps;
    cps.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                          utf16[i + 1] <= 0xDFFF;
        if (!pair) {
            cps.push_back(u); // a lone surrogate too: it comes back as the same unit
            continue;
        }
        cps.push_back(0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
        ++i;
    }
    return cp1251::Encode(cps);
}

std::u16string Utf16From1251(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (const char32_t cp : cp1251::Decode(s)) {
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
            continue;
        }
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    return out;
}

std::string Utf8From1251(std::string_view s) {
    return *BytesOf(s, U'\uFFFD');
}

std::optional<std::string> NameBytesFrom1251(std::string_view s) {
    return BytesOf(s, 0);
}

bool HoldsEscape(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == cp1251::kEscape && cp1251::TailAt(s, i + 1))
            return true;
    return false;
}

} // namespace tarvimo
