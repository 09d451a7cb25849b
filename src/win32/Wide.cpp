/*
 * Converts between the form's 1251 text and the system's UTF-16; wchar_t has 16 bits on Windows,
 * so units are copied one for one.
 */
#include "Wide.h"

#include "../support/Cp1251.h"

namespace tarvimo::win32 {

std::wstring Wide(std::string_view cp1251) {
    const std::u16string utf16 = Utf16From1251(cp1251);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(std::wstring_view wide) {
    const std::u16string utf16(wide.begin(), wide.end());
    return Cp1251FromUtf16(utf16);
}

std::wstring WideFromUtf8(std::string_view utf8) {
    return Wide(Cp1251FromUtf8(utf8));
}

} // namespace tarvimo::win32
