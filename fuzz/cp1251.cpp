// Windows-1251 <-> UTF-8 / UTF-16: every byte string survives both round trips, the UTF-8 made
// is well formed, and text coming the other way (any bytes at all) gives one 1251 byte per
// character, the same through UTF-8 as through UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "../src/support/Cp1251.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    __builtin_printf("cp1251 fuzz: %s\n", what);
    std::abort();
}

// Decodes strictly well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF) to
// UTF-16; nullopt for anything else.
std::optional<std::u16string> Utf16FromValidUtf8(std::string_view s)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return std::nullopt;
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b >> 6) != 2)
                return std::nullopt;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

void CheckBytesRoundTrip(std::string_view bytes)
{
    const std::string utf8 = tarvimo::Utf8From1251(bytes);
    const auto utf16 = Utf16FromValidUtf8(utf8);
    if (!utf16)
        Fail("Utf8From1251 made ill-formed UTF-8");
    if (*utf16 != tarvimo::Utf16From1251(bytes))
        Fail("Utf8From1251 and Utf16From1251 disagree");
    if (tarvimo::Cp1251FromUtf8(utf8) != bytes)
        Fail("1251 -> UTF-8 -> 1251 changed the bytes");
    if (tarvimo::Cp1251FromUtf16(*utf16) != bytes)
        Fail("1251 -> UTF-16 -> 1251 changed the bytes");
}

void CheckForeignText(std::string_view text)
{
    // Whatever comes in, each input unit gives at most one byte.
    const std::string fromUtf8 = tarvimo::Cp1251FromUtf8(text);
    if (fromUtf8.size() > text.size())
        Fail("Cp1251FromUtf8 gave more bytes than it was given");
    std::u16string units(text.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                         static_cast<unsigned char>(text[2 * i + 1]) << 8);
    if (tarvimo::Cp1251FromUtf16(units).size() > units.size())
        Fail("Cp1251FromUtf16 gave more bytes than code units");

    // Well-formed text: one byte per character, the same either way.
    if (const auto utf16 = Utf16FromValidUtf8(text)) {
        if (tarvimo::Cp1251FromUtf16(*utf16) != fromUtf8)
            Fail("the same text gave different bytes through UTF-8 and UTF-16");
    }
    // What came out is 1251 text and survives its own round trip.
    CheckBytesRoundTrip(fromUtf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    CheckBytesRoundTrip(in);
    CheckForeignText(in);
    return 0;
}
