#pragma once
// What one text line gives when decoded. Both decoding paths take their lines from different
// readers but hand every line that is not of the encoder's own shape to these routines, so
// the rules live in one place. `put` receives each decoded byte in order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tables.h"

namespace tarvimo::codec {

// The MIME rules for one line; true when decoding ends with this line (a padded group met,
// or "=" or a CR among the characters that lead it).
template <class Put> [[nodiscard]] bool DecodeMimeLine(std::string_view line, Put&& put) {
    const std::size_t len = line.size();
    if (len <= 2 || line.starts_with("====") || line.starts_with("begin-base64 "))
        return false;
    const std::size_t last = len - 1;
    std::size_t i = 0;
    while (!IsMimeDigit(line[i]) && i != last) {
        if (line[i] == '\r' || line[i] == '=')
            return true;
        ++i;
    }
    if (i == last)
        return false;

    // Characters past the line's end count as "="; bytes with no table entry as junk.
    const auto isPad = [&](std::size_t j) { return j >= len || line[j] == '='; };
    const auto value = [&](std::size_t j) -> unsigned {
        if (j >= len)
            return kMimePad;
        const unsigned v = MimeValue(line[j]);
        return v == kNoEntry ? kMimeJunk : v;
    };
    bool ends = false;
    while (i < last) {
        const unsigned a = MimeValue(line[i]);
        if (a == kNoEntry || a == kMimeJunk) {
            ++i;
            continue;
        }
        const unsigned b = value(i + 1), c = value(i + 2), d = value(i + 3);
        put(static_cast<std::uint8_t>(((a << 2) & 0xFFu) | (b >> 4)));
        if (isPad(i + 2)) {
            ends = true;
            i += 3;
            continue;
        }
        put(static_cast<std::uint8_t>(((b << 4) & 0xFFu) | (c >> 2)));
        if (isPad(i + 3)) {
            ends = true;
            i += 3;
            continue;
        }
        put(static_cast<std::uint8_t>(((c << 6) & 0xFFu) | d));
        i += 4;
    }
    return ends;
}

enum class UULineKind { Skipped, ZeroCount, Data };

// The UU rules for one line. A line of count 0 gives nothing here: the caller then tests the
// line that follows it for "end".
template <class Put> [[nodiscard]] UULineKind DecodeUULine(std::string_view line, Put&& put) {
    const std::size_t len = line.size();
    if (len <= 2 || line.starts_with("begin ") || line == "end")
        return UULineKind::Skipped;
    int n = UUValue(line[0]);
    if (n == 0)
        return UULineKind::ZeroCount;
    // Characters past the line's end count as 0.
    const auto value = [&](std::size_t j) -> unsigned { return j < len ? UUValue(line[j]) : 0u; };
    for (std::size_t i = 1; n > 0; n -= 3, i += 4) {
        const unsigned a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        put(static_cast<std::uint8_t>(((a << 2) & 0xFFu) | (b >> 4)));
        if (n >= 2)
            put(static_cast<std::uint8_t>(((b << 4) & 0xFFu) | (c >> 2)));
        if (n >= 3)
            put(static_cast<std::uint8_t>(((c << 6) & 0xFFu) | d));
    }
    return UULineKind::Data;
}

inline constexpr std::string_view kEndLine = "end";

} // namespace tarvimo::codec
