// Windows-1251 text and its escapes <-> UTF-8 / UTF-16: every byte string (a POSIX name) comes
// back from its 1251 text byte for byte, every UTF-16 string (a Windows name) unit for unit;
// well-formed text gives the same 1251 text by either road, and a text the code page holds
// needs no escape. The kit's table of names goes through the same checks before the first input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "../src/support/Cp1251.h"
#include "kit/Names.h"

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

// Any bytes as a POSIX name.
void CheckName(std::string_view bytes)
{
    const std::string text = tarvimo::Cp1251FromUtf8(bytes);
    if (tarvimo::NameBytesFrom1251(text) != std::optional<std::string>(bytes))
        Fail("bytes -> 1251 -> bytes changed the name");
    if (tarvimo::Utf8From1251(text) != bytes)
        Fail("the name shown is not the bytes given");
    if (tarvimo::Cp1251FromUtf16(tarvimo::Utf16From1251(text)) != text)
        Fail("a POSIX name's text changed on its way through UTF-16");
    const auto utf16 = Utf16FromValidUtf8(bytes);
    if (!utf16)
        return;
    // Well-formed text: the same 1251 text either way, and no escape where the table suffices.
    if (tarvimo::Cp1251FromUtf16(*utf16) != text)
        Fail("the same text gave different bytes through UTF-8 and UTF-16");
    if (*utf16 != tarvimo::Utf16From1251(text))
        Fail("1251 -> UTF-16 disagrees with the UTF-8 it came from");
}

// Any UTF-16 units, paired or lone, as a Windows name.
void CheckUtf16(std::u16string_view units)
{
    const std::string text = tarvimo::Cp1251FromUtf16(units);
    if (tarvimo::Utf16From1251(text) != units)
        Fail("UTF-16 -> 1251 -> UTF-16 changed the name");
}

// Any bytes as 1251 text: every conversion is total or refuses cleanly, and the UTF-16 of a
// text is stable under a second round.
void CheckText(std::string_view text)
{
    const std::u16string utf16 = tarvimo::Utf16From1251(text);
    if (tarvimo::Utf16From1251(tarvimo::Cp1251FromUtf16(utf16)) != utf16)
        Fail("a 1251 text's UTF-16 changed on a second round");
    if (!tarvimo::HoldsEscape(text) && tarvimo::Cp1251FromUtf16(utf16) != text)
        Fail("a text with no escape did not come back byte for byte");
    const auto bytes = tarvimo::NameBytesFrom1251(text);
    if (bytes && *bytes != tarvimo::Utf8From1251(text))
        Fail("a name's bytes differ from the text shown for it");
}

void CheckTable()
{
    for (const tarvimo::kit::TestName& name : tarvimo::kit::NameTable()) {
        if (!name.bytes.empty())
            CheckName(name.bytes);
        CheckUtf16(name.utf16);
        CheckText(name.text);
        if (tarvimo::Cp1251FromUtf16(name.utf16) != name.text)
            Fail("a name of the table has another text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool tableChecked = (CheckTable(), true);
    (void)tableChecked;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    CheckName(in);
    CheckText(in);
    std::u16string units(in.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(in[2 * i]) |
                                         static_cast<unsigned char>(in[2 * i + 1]) << 8);
    CheckUtf16(units);
    return 0;
}
