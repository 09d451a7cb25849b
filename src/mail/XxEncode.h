#pragma once
// xxencode: uuencode's "begin" / data lines / "end" layout with its own alphabet,
// "+-0123456789A-Za-z", for the count character too, so that a text survives gateways that
// mangle uuencode's punctuation. A line of 45 bytes starts with 'h'; the last, empty one is "+".
#include <string_view>

#include "mail/Output.h"

namespace tarvimo::mail {

// The value of an xxencode character, or -1 for a character outside the alphabet.
[[nodiscard]] int XXValue(char c);

// Whether the line is an xxencode data line rather than uuencode (both may follow a "begin"
// line): every character in the xx alphabet, exactly the characters its count needs, and not
// also a whole uuencode line.
[[nodiscard]] bool IsXXLine(std::string_view line);

// One xxencode line (trailing blanks are dropped): its count character, then at least the
// characters its count needs and at most a group more. nullptr when decoded, else why not (then
// nothing is written).
[[nodiscard]] const char* DecodeXXLine(std::string_view line, Output& out);

} // namespace tarvimo::mail
