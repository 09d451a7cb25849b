#pragma once
// The window speaks UTF-16 to the system and Windows-1251 to the form: these helpers cross
// over through the fixed 1251 table and its escapes (support/Cp1251.h), never through the ANSI
// code page, so every UTF-16 name, lone surrogates included, comes back unit for unit.
#include <string>
#include <string_view>

namespace tarvimo::win32 {

[[nodiscard]] std::wstring Wide(std::string_view cp1251);
[[nodiscard]] std::string Narrow(std::wstring_view wide);
// For the window's own captions, kept in the sources as UTF-8.
[[nodiscard]] std::wstring WideFromUtf8(std::string_view utf8);

} // namespace tarvimo::win32
