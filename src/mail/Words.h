#pragma once
// The text of header values: charsets to UTF-8, RFC 2047 encoded words, RFC 2231 percent forms.
#include <string>
#include <string_view>

namespace tarvimo::mail {

// Bytes in the named charset as UTF-8. UTF-8 and ASCII are taken as they are, Latin-1 and
// Windows-1251 by their tables; bytes that are not UTF-8 under any other name are read as
// Windows-1251.
[[nodiscard]] std::string ToUtf8(std::string_view bytes, std::string_view charset);
// Decodes the "=?charset?B|Q?text?=" words of a header value (blanks between two such words
// dropped) and gives the whole as UTF-8.
[[nodiscard]] std::string DecodeEncodedWords(std::string_view value);
// "%41%42c" -> "ABc"; a '%' without two hex digits stays as it is.
[[nodiscard]] std::string PercentDecode(std::string_view text);
// The value of a hex digit, or -1.
[[nodiscard]] int HexValue(char c);
// The value of a character of the standard Base64 alphabet, or -1.
[[nodiscard]] int Base64Value(char c);
// ASCII letters to lower case; header names, tokens and charset names compare so.
[[nodiscard]] std::string AsciiLower(std::string_view s);

} // namespace tarvimo::mail
