/*
 * Rewrites text so that control characters show as visible escapes. Shown walks the bytes once:
 * plain controls go to ControlByte, while a 0x98 byte asks EscapeAt whether a "{HEX}" tail
 * follows, and the code point decides whether it is spelled out or copied.
 */
#include "TerminalText.h"

#include <cstdint>
#include <optional>

namespace tarvimo::cli {
namespace {

constexpr char kEscapeByte = '\x98';

// Pads with zeros to a fixed width: 7 in two digits gives "07". Higher digits that do not fit are
// lost.
[[nodiscard]] std::string Hex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return out;
}

[[nodiscard]] std::string ControlByte(unsigned char c) {
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case 0x1B:
        return "\\e";
    default:
        return "\\x" + Hex(c, 2);
    }
}

// The code point of the escape tail "{HEX}" at text[at] (just after 0x98), and where it ends.
[[nodiscard]] std::optional<std::uint32_t> EscapeAt(std::string_view text, std::size_t at, std::size_t& end) {
    if (at >= text.size() || text[at] != '{')
        return std::nullopt;
    std::uint32_t cp = 0;
    std::size_t i = at + 1;
    // Takes at most six digits, enough for 10FFFF, so cp cannot overflow. A lowercase digit stops
    // the loop and the tail is refused.
    for (; i < text.size() && i - at <= 6; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            cp = cp * 16 + static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            cp = cp * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
        else
            break;
    }
    // The same tails the code page's conversion takes, or it shows the 0x98 as U+0098 itself.
    if (i == at + 1 || i >= text.size() || text[i] != '}' || text[at + 1] == '0' || cp < 0x80 ||
        cp > 0x10FFFF)
        return std::nullopt;
    // Set only on success: for "{1F600}" it is at + 7, just past the brace.
    end = i + 1;
    return cp;
}

} // namespace

std::string Shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ControlByte(c);
            ++i;
            continue;
        }
        if (text[i] != kEscapeByte) {
            out += text[i++];
            continue;
        }
        std::size_t end = 0;
        const auto cp = EscapeAt(text, i + 1, end);
        if (!cp) {
            out += "\\u0098"; // a lone 0x98 is U+0098, a C1 control
            // Only the 0x98 is consumed, so a refused tail such as "{7}" is then shown as ordinary
            // text.
            ++i;
        } else if (*cp >= 0x80 && *cp <= 0x9F) {
            out += "\\u" + Hex(*cp, 4);
            i = end;
        } else if (*cp >= 0xDC80 && *cp <= 0xDC9F) {
            // Code points from DC80 carry a raw name byte in their low part: 0xDC85 is shown as
            // \x85.
            out += "\\x" + Hex(*cp - 0xDC00, 2);
            i = end;
        } else {
            // Copied whole, 0x98 included, so that the escape can still be converted later.
            out.append(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

} // namespace tarvimo::cli
