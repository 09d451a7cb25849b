/*
 * Folds a name to upper case so that spellings differing only in case compare equal. NameKey walks
 * the UTF-8 text one character at a time, decoding it, mapping it through Upper and encoding it
 * again. The result serves for comparing, not as a name to write.
 */
#include "NameKey.h"

#include <cstdint>

#include "mail/Utf8.h"

namespace tarvimo::cli {
namespace {

// `len` must be the length Utf8SequenceAt gave for `i`; nothing is checked here. D0 B6 gives 0x10
// << 6 | 0x36, which is 0x436.
[[nodiscard]] std::uint32_t Decode(std::string_view s, std::size_t i, std::size_t len) {
    const auto b = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]));
    };
    switch (len) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

void Encode(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

[[nodiscard]] std::uint32_t Upper(std::uint32_t cp) {
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    // 0xF7 is the division sign, standing among the small letters.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 0x20;
    if (cp == 0xFF)
        return 0x178;
    // Latin Extended-A: capital and small letters in pairs, the capital first.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return cp & ~1u;
    // In these two ranges the capitals are the odd numbers, so 0x13A becomes 0x139.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp & 1u) != 0 ? cp : cp - 1;
    // 0x3C2, the final sigma, has no capital 0x20 below it and stays.
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2)
        return cp - 0x20;
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;
    return cp;
}

} // namespace

std::string NameKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = mail::Utf8SequenceAt(utf8, i);
        // A byte that starts no valid sequence is copied as it is, so broken names still get a key
        // and the loop moves on.
        if (len == 0) {
            out += utf8[i++];
            continue;
        }
        Encode(Upper(Decode(utf8, i, len)), out);
        i += len;
    }
    return out;
}

} // namespace tarvimo::cli
