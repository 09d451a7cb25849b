#pragma once
// What one text line gives when decoded. Both decoding paths take their lines from different
// readers but hand every line that is not of the encoder's own shape to these routines, so
// the rules live in one place. `put` receives each decoded byte in order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Kernels.h"
#include "Tables.h"

namespace tarvimo::codec {

// The three bytes of a group of four six-bit values; the shifts keep the low eight bits, so
// values above 63 (padding, junk) give what the rules say they give.
[[nodiscard]] constexpr std::uint8_t FirstByte(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>(((a << 2) & 0xFFu) | (b >> 4));
}
[[nodiscard]] constexpr std::uint8_t SecondByte(unsigned b, unsigned c) {
    return static_cast<std::uint8_t>(((b << 4) & 0xFFu) | (c >> 2));
}
[[nodiscard]] constexpr std::uint8_t ThirdByte(unsigned c, unsigned d) {
    return static_cast<std::uint8_t>(((c << 6) & 0xFFu) | d);
}

// A line is held whole up to this many characters. Past it, the readers hand what they hold to
// a MimeLine or a UULine as they go, so that memory does not grow with a line (text written
// without line breaks is one line as long as the file).
inline constexpr std::size_t kHeldLine = 64 * 1024;

// The MIME rules for one line, as a machine that may take the line in pieces: a line too long
// to hold is decoded as it is read, with the same bytes and outcome as when taken whole.
class MimeLine {
public:
    // Takes `chars`, the line's next characters, and gives how many of them it is done with.
    // `more`: further characters of the line follow. It then keeps back the last two (the
    // reader drops a CR before the LF, so the line's last character is not known yet) and a
    // group whose characters are not all known; the caller hands those over again with the
    // characters that follow them. Without `more`, `chars` is the line's rest, CR removed.
    template <class Put> std::size_t Feed(std::string_view chars, bool more, Put&& put);
    // True when decoding ends with this line: a padded group met, or "=" or a CR among the
    // characters that lead it.
    [[nodiscard]] bool Ends() const { return ends_; }

private:
    enum class Phase { Start, Leading, Groups, Rest };
    Phase phase_ = Phase::Start;
    bool ends_ = false;
};

template <class Put> std::size_t MimeLine::Feed(std::string_view line, bool more, Put&& put) {
    constexpr std::string_view kBeginLine = "begin-base64 ";
    const std::size_t len = line.size();
    if (phase_ == Phase::Rest)
        return len;
    // With more to come, every character before the last two lies before the line's last one.
    const std::size_t known = !more ? len : len > 2 ? len - 2 : 0;
    if (phase_ == Phase::Start) {
        if (more && known < kBeginLine.size())
            return 0;
        phase_ = (!more && len <= 2) || line.starts_with("====") || line.starts_with(kBeginLine)
                     ? Phase::Rest
                     : Phase::Leading;
        if (phase_ == Phase::Rest)
            return len;
    }
    if (len == 0)
        return 0; // not reached: a line's rest after a piece always holds a character
    const std::size_t stop = more ? known : len - 1; // the last character is never decoded from
    std::size_t i = 0;
    if (phase_ == Phase::Leading) {
        while (i < stop && !IsMimeDigit(line[i])) {
            if (line[i] == '\r' || line[i] == '=') {
                ends_ = true;
                phase_ = Phase::Rest;
                return len;
            }
            ++i;
        }
        if (i == stop) {
            if (more)
                return i;
            phase_ = Phase::Rest; // no Base64 data in the line
            return len;
        }
        phase_ = Phase::Groups;
    }

    // Characters past the line's end count as "="; bytes with no table entry as junk.
    const auto isPad = [&](std::size_t j) { return j >= len || line[j] == '='; };
    const auto value = [&](std::size_t j) -> unsigned {
        if (j >= len)
            return kMimePad;
        const unsigned v = MimeValue(line[j]);
        return v == kNoEntry ? kMimeJunk : v;
    };
    // Where a group's four characters must all lie: before the line's end, or before the
    // characters kept back.
    const std::size_t groupsEnd = more ? known : len;
    while (i < stop) {
        // Groups of four alphabet characters, the bulk of any Base64 line, need none of the
        // tests below; a sink that takes runs of 60 characters at once gets them so.
        if constexpr (requires { put.Runs(line.data(), std::size_t{1}); }) {
            while (i + 60 <= groupsEnd) {
                const std::size_t taken = put.Runs(line.data() + i, (groupsEnd - i) / 60);
                if (taken == 0)
                    break;
                i += 60 * taken;
            }
        }
        for (; i < stop && i + 4 <= groupsEnd; i += 4) {
            const unsigned a = MimeValue(line[i]), b = MimeValue(line[i + 1]), c = MimeValue(line[i + 2]),
                           d = MimeValue(line[i + 3]);
            if ((a | b | c | d) >= 64)
                break;
            put(FirstByte(a, b));
            put(SecondByte(b, c));
            put(ThirdByte(c, d));
        }
        if (i >= stop)
            break;
        const unsigned a = MimeValue(line[i]);
        if (a == kNoEntry || a == kMimeJunk) {
            ++i;
            continue;
        }
        if (i + 4 > groupsEnd && more)
            return i; // the group's characters are not all known yet
        const unsigned b = value(i + 1), c = value(i + 2), d = value(i + 3);
        put(FirstByte(a, b));
        if (isPad(i + 2)) {
            ends_ = true;
            i += 3;
            continue;
        }
        put(SecondByte(b, c));
        if (isPad(i + 3)) {
            ends_ = true;
            i += 3;
            continue;
        }
        put(ThirdByte(c, d));
        i += 4;
    }
    return more ? i : len;
}

// The MIME rules for one whole line; true when decoding ends with it.
template <class Put> [[nodiscard]] bool DecodeMimeLine(std::string_view line, Put&& put) {
    MimeLine rules;
    (void)rules.Feed(line, false, put);
    return rules.Ends();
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
        put(FirstByte(a, b));
        if (n >= 2)
            put(SecondByte(b, c));
        if (n >= 3)
            put(ThirdByte(c, d));
    }
    return UULineKind::Data;
}

inline constexpr std::string_view kEndLine = "end";

// A UU line's bytes and kind come from its first 85 characters at most. Of a line too long to
// hold, the reader keeps this head and passes over the rest.
class UULine {
public:
    static constexpr std::size_t kHeadChars = 128;
    // Takes the line's next characters, more of which follow; it is done with all of them.
    std::size_t Feed(std::string_view chars) {
        if (!spilled_)
            head_.assign(chars.substr(0, kHeadChars));
        spilled_ = true;
        return chars.size();
    }
    // The line to decode, given the rest the reader holds at its end.
    [[nodiscard]] std::string_view Line(std::string_view rest) const { return spilled_ ? head_ : rest; }

private:
    std::string head_;
    bool spilled_ = false;
};

// Lines whose bytes the line kernels give exactly as the rules above do, so the fast path may
// hand them over whole. The kernels refuse a line with a character outside the alphabet; of
// the lines they take:
// - MIME: 60 or more characters, a multiple of 4, all from the alphabet. No "=" or junk, so
//   every group gives its three bytes and decoding does not end; no blank, so the line is not
//   "begin-base64 "; no CR inside, so the line ends where the reader ends it.
// - UU: the count "M" (45 bytes) and 60 characters from " " to "`": the count's 15 groups
//   exactly, and no "begin " or "end" ("b" and "e" lie past "`").
// Any number of lines may follow in the same layout. Gives the layout of the line at the front
// of `held`, when it is one of these and lies whole in `held`.
inline constexpr std::size_t kMaxKernelChars = 4096;
[[nodiscard]] inline std::optional<LineShape> KernelShapeOf(std::string_view held, bool uu) {
    const std::size_t look = held.size() < kMaxKernelChars + 3 ? held.size() : kMaxKernelChars + 3;
    const void* lf = std::memchr(held.data(), '\n', look);
    if (lf == nullptr)
        return std::nullopt;
    const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - held.data());
    const bool crlf = end > 0 && held[end - 1] == '\r';
    const std::size_t lead = uu ? 1 : 0;
    if (end < lead + (crlf ? 1 : 0))
        return std::nullopt;
    const LineShape shape{uu, crlf, end - lead - (crlf ? 1 : 0)};
    if (uu)
        return held[0] == 'M' && shape.chars == 60 ? std::optional(shape) : std::nullopt;
    return shape.chars >= 60 && shape.chars % 4 == 0 ? std::optional(shape) : std::nullopt;
}

} // namespace tarvimo::codec
