#pragma once
// __Str: blank trimming and Windows-1251 upper-casing by a fixed table (no locale).
#include <string>

namespace tarvimo {

void TrimRightSpaces(std::string& s);
void TrimLeftSpaces(std::string& s);
void TrimSpaces(std::string& s); // blanks (0x20) only
void UpCase1251(char& c);
void UpperCase1251(std::string& s);

} // namespace tarvimo
