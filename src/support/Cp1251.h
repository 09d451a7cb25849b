#pragma once
// Windows-1251 <-> UTF-8 / UTF-16 by a fixed table. Every text the program keeps is 1251 bytes;
// a character the code page lacks is carried in an escape introduced by 0x98, the one byte the
// code page leaves unassigned: 0x98 '{' 1 to 6 upper-case hex digits without leading zeros '}'
// names one code point from U+0080 to U+10FFFF (é is 98 7B 45 39 7D, "\x98{E9}"). A 0x98 not
// followed by such a tail is U+0098, as the table has it, so every name 1251 holds keeps its
// bytes. The tail holds no blank, no lower-case letter and no path separator: trimming,
// upper-casing and path splitting leave it whole.
//
// A file name that is not UTF-8 (POSIX names are bytes) survives too: each byte of an
// ill-formed sequence becomes the lone surrogate U+DC00 + byte and goes back to that byte.
// A lone UTF-16 surrogate (Windows names are any UTF-16) is carried as its own code point.
#include <optional>
#include <string>
#include <string_view>

namespace tarvimo {

// Any bytes to 1251 text; lossless (see NameBytesFrom1251).
[[nodiscard]] std::string Cp1251FromUtf8(std::string_view bytes);
// Any UTF-16 to 1251 text; Utf16From1251 gives it back unit for unit.
[[nodiscard]] std::string Cp1251FromUtf16(std::u16string_view utf16);
// 1251 text to UTF-16; total (a carried surrogate becomes that unit again).
[[nodiscard]] std::u16string Utf16From1251(std::string_view s);

// 1251 text to UTF-8 for showing: carried name bytes come back as those bytes, any other lone
// surrogate as U+FFFD.
[[nodiscard]] std::string Utf8From1251(std::string_view s);
// 1251 text to the bytes of a POSIX name; nullopt when it holds a surrogate that no byte
// string gives (only a Windows name can hold one), which no POSIX name can stand for.
[[nodiscard]] std::optional<std::string> NameBytesFrom1251(std::string_view s);

// True when the text carries a character the code page lacks.
[[nodiscard]] bool HoldsEscape(std::string_view s);

} // namespace tarvimo
