#pragma once
// UTF-8 checks the reader and the name routine share.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvimo::mail {

// The length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0 when none starts there.
[[nodiscard]] std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);
[[nodiscard]] bool IsUtf8(std::string_view s);
// Bytes read as Windows-1251, each by itself through the code page's table: outside text holds
// no escapes of the program's own 1251 strings, and the result is always UTF-8.
[[nodiscard]] std::string Utf8FromCp1251Bytes(std::string_view s);
// `s` as it is when it is UTF-8, else its bytes read as Windows-1251.
[[nodiscard]] std::string Utf8Or1251(std::string_view s);
// The longest prefix of UTF-8 text `s` of at most `bytes` bytes that ends on a character boundary.
[[nodiscard]] std::string_view Utf8Prefix(std::string_view s, std::size_t bytes);

} // namespace tarvimo::mail
