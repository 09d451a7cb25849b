/*
 * Recognises and decodes lines whose first character gives a byte count and whose following groups
 * of four characters carry three bytes each. Both line functions drop trailing blanks and look
 * characters up in one table built at compile time. Recognition demands the exact length, while
 * decoding accepts some characters beyond it.
 */
#include "mail/XxEncode.h"

#include <array>
#include <cstdint>

namespace tarvimo::mail {
namespace {

constexpr std::string_view kAlphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Indexed by the unsigned byte, so each possible char has an entry: '+' gives 0, 'h' gives 45 and
// characters outside the alphabet -1.
constexpr std::array<signed char, 256> MakeValues() {
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> kValues = MakeValues();

[[nodiscard]] std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Rounds up to whole groups: 45 bytes need 60 characters, 1 byte needs 4 and 0 needs none.
[[nodiscard]] std::size_t CharsFor(unsigned count) {
    return (count + 2) / 3 * 4;
}

} // namespace

int XXValue(char c) {
    return kValues[static_cast<unsigned char>(c)];
}

bool IsXXLine(std::string_view line) {
    line = TrimRight(line);
    if (line.empty())
        return false;
    for (char c : line) {
        if (XXValue(c) < 0)
            return false;
    }
    const auto count = static_cast<unsigned>(XXValue(line[0]));
    if (line.size() != 1 + CharsFor(count))
        return false;
    // A uuencode line of the same characters would need as many of them for its own count.
    const unsigned char first = static_cast<unsigned char>(line[0]);
    const bool uuToo = first >= 0x20 && first <= 0x60 && line.size() == 1 + CharsFor((first - 0x20) & 0x3f);
    bool uuChars = true;
    for (char c : line)
        uuChars = uuChars && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x60;
    return !(uuToo && uuChars);
}

const char* DecodeXXLine(std::string_view line, Output& out) {
    line = TrimRight(line);
    if (line.empty())
        return "empty line";
    // All checks come before the first Put, so a refused line leaves the output untouched.
    for (char c : line) {
        if (XXValue(c) < 0)
            return "character out of alphabet";
    }
    const auto count = static_cast<unsigned>(XXValue(line[0]));
    const std::string_view chars = line.substr(1);
    if (chars.size() < CharsFor(count))
        return "line shorter than its count";
    if (chars.size() > CharsFor(count) + 4)
        return "line longer than its count";
    // The length check above keeps i + k inside `chars`. Four values fill 24 bits, written from
    // the top byte down; `done` can stop this within a group, so a count of 4 reads eight
    // characters and takes one byte from the second group.
    for (unsigned done = 0, i = 0; done < count; i += 4) {
        unsigned v = 0;
        for (unsigned k = 0; k < 4; ++k)
            v = (v << 6) | static_cast<unsigned>(XXValue(chars[i + k]));
        for (int shift = 16; shift >= 0 && done < count; shift -= 8, ++done)
            out.Put(static_cast<std::uint8_t>(v >> shift));
    }
    return nullptr;
}

} // namespace tarvimo::mail
