/*
 * Edits byte strings in place: the one-sided trims combine into the two-sided one, and the
 * per-byte upper-casing runs over a whole string.
 */
#include "Str.h"

namespace tarvimo {

void TrimRightSpaces(std::string& s) {
    const auto last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
}

void TrimLeftSpaces(std::string& s) {
    s.erase(0, s.find_first_not_of(' ')); // npos erases everything
}

void TrimSpaces(std::string& s) {
    TrimRightSpaces(s);
    TrimLeftSpaces(s);
}

void UpCase1251(char& c) {
    const auto b = static_cast<unsigned char>(c);
    // Both ranges lie 0x20 above their capitals: 0x61 becomes 0x41 and 0xFF becomes 0xDF.
    if ((b >= 0x61 && b <= 0x7A) || b >= 0xE0)
        c = static_cast<char>(b - 0x20);
    else if (b == 0xB8) // ё
        c = static_cast<char>(0xA8);
}

void UpperCase1251(std::string& s) {
    for (char& c : s)
        UpCase1251(c);
}

} // namespace tarvimo
