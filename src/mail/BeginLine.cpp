/*
 * Splits the opening line of a UU or base64 block into encoding, octal mode and name.
 * ParseBeginLine trims the end of the line, takes off the keyword and then works from the front of
 * the shrinking view, with TakeMode consuming the digits. Each step gives up with no result as
 * soon as the line does not fit.
 */
#include "mail/BeginLine.h"

namespace tarvimo::mail {
namespace {

[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

[[nodiscard]] std::string_view DropLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || IsBlank(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

[[nodiscard]] std::string_view DropBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

// The octal mode at the front of `s` up to a blank or the end; none when it is not one.
[[nodiscard]] std::optional<unsigned> TakeMode(std::string_view& s) {
    std::size_t digits = 0;
    unsigned mode = 0;
    while (digits < s.size() && !IsBlank(s[digits])) {
        const char c = s[digits];
        // A seventh digit is refused, which also keeps the value far from overflow. "644" builds
        // up as 6, 52, 420.
        if (c < '0' || c > '7' || digits == 6) {
            return std::nullopt;
        }
        mode = mode * 8 + static_cast<unsigned>(c - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    s.remove_prefix(digits);
    return mode;
}

} // namespace

std::optional<BeginLine> ParseBeginLine(std::string_view line) {
    line = DropLineEnd(line);
    BeginLine result;
    // Tested before "begin", which is a prefix of it; the other way round the rest would start
    // with '-' and be refused.
    if (line.starts_with("begin-base64")) {
        result.encoding = Encoding::Base64;
        line.remove_prefix(12);
    } else if (line.starts_with("begin")) {
        result.encoding = Encoding::UU;
        line.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    if (line.empty() || !IsBlank(line.front())) {
        return std::nullopt;
    }
    line = DropBlanks(line);
    if (line.empty()) {
        return std::nullopt;
    }
    // 8 and 9 count as digits here so that "begin 9x" is refused by TakeMode and not taken as a
    // name.
    if (line.front() >= '0' && line.front() <= '9') {
        result.mode = TakeMode(line);
        if (!result.mode || (!line.empty() && !IsBlank(line.front()))) {
            return std::nullopt;
        }
        line = DropBlanks(line);
    }
    result.name = std::string(line);
    if (!result.mode && result.name.empty()) {
        return std::nullopt;
    }
    return result;
}

} // namespace tarvimo::mail
