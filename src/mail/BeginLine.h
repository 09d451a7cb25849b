#pragma once
// The wrapper line that opens a UU or base64 block: "begin MODE NAME" / "begin-base64 MODE NAME".
#include <optional>
#include <string>
#include <string_view>

#include "mail/Parts.h"

namespace tarvimo::mail {

struct BeginLine {
    Encoding encoding = Encoding::UU;
    std::optional<unsigned> mode; // octal, as written; none when the line gives only a name
    std::string name;             // the rest of the line (blanks inside kept), raw bytes; may be ""
};

// Parses a begin line (with or without its CR / LF). The keyword is followed by blanks, an
// octal MODE of 1 to 6 digits and a blank, then the name to the end of the line (trailing CR
// and blanks dropped). A line of the keyword and a name without a mode is taken too when the
// name does not start with a digit. Anything else is no begin line.
[[nodiscard]] std::optional<BeginLine> ParseBeginLine(std::string_view line);

} // namespace tarvimo::mail
