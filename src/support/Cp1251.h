#pragma once
// Windows-1251 <-> UTF-8 / UTF-16 by a fixed table. 0x98 maps to U+0098 and back, so every
// byte string survives a round trip; a character with no 1251 byte becomes '?'.
#include <string>
#include <string_view>

namespace tarvimo {

[[nodiscard]] std::string Utf8From1251(std::string_view s);
[[nodiscard]] std::string Cp1251FromUtf8(std::string_view utf8);
[[nodiscard]] std::u16string Utf16From1251(std::string_view s);
[[nodiscard]] std::string Cp1251FromUtf16(std::u16string_view utf16);

} // namespace tarvimo
