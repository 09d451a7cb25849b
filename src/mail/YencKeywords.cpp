/*
 * Turns the keyword lines around yEnc data into structs, or into nothing when a line is refused. A
 * parser trims the end of its line, checks the keyword and lets one shared walk hand each key and
 * value to its lambda, which stores the values through Set. A number that doesn't parse doesn't
 * stop the walk: it clears a flag, and the line is refused afterwards together with the checks for
 * missing fields. Nothing is kept between calls.
 */
#include "mail/YencKeywords.h"

#include <charconv>

namespace tarvimo::mail {
namespace {

[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks go as well as CR and LF, so a name loses its trailing blanks too.
[[nodiscard]] std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

[[nodiscard]] std::optional<std::uint64_t> Decimal(std::string_view s) {
    std::uint64_t v = 0;
    // from_chars skips no blanks and takes no sign, and it reports a value over 64 bits through
    // ec. Stopping early is no error to it, so "12x" is refused by comparing `end`.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

[[nodiscard]] std::optional<std::uint32_t> Hex(std::string_view s) {
    // from_chars doesn't know the "0x" prefix in base 16. With the prefix gone, a bare "0x" is
    // empty and refused.
    if (s.starts_with("0x") || s.starts_with("0X"))
        s.remove_prefix(2);
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (s.empty() || s.size() > 8 || ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Walks the "key=value" parameters after a keyword; `take` gets each key and value. A key
// "name" takes the rest of the line.
template <typename Take> void ForEachParameter(std::string_view rest, Take take) {
    for (;;) {
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty())
            return;
        // `eq` may lie in a later word. In "foo size=5" it is 8 while `blank` is 3, so "foo" is
        // dropped; in "line=128 size=5" they are 4 and 8, and the value is the 3 characters from
        // 5.
        const std::size_t eq = rest.find('=');
        std::size_t blank = 0;
        while (blank < rest.size() && !IsBlank(rest[blank]))
            ++blank;
        if (eq == std::string_view::npos || eq > blank) {
            rest.remove_prefix(blank); // a word without a value
            continue;
        }
        const std::string_view key = rest.substr(0, eq);
        // Handled before the value is cut at a blank: "name=a b size=3" gives the name "a b
        // size=3", and its size= is not seen as a parameter.
        if (key == "name") {
            take(key, rest.substr(eq + 1));
            return;
        }
        take(key, rest.substr(eq + 1, blank - eq - 1));
        rest.remove_prefix(blank);
    }
}

// Sets `field` from `value`; false when it does not parse.
template <typename T, typename Parse> bool Set(std::optional<T>& field, std::string_view value, Parse parse) {
    // A repeated key overwrites the earlier value, but callers gather the results with &=, so one
    // bad value refuses the line even if a good one follows.
    field = parse(value);
    return field.has_value();
}

} // namespace

bool IsYencKeyword(std::string_view line, std::string_view keyword) {
    return line.starts_with(keyword) && line.size() > keyword.size() && IsBlank(line[keyword.size()]);
}

std::optional<YencBegin> ParseYbegin(std::string_view line) {
    line = TrimEnd(line);
    if (!IsYencKeyword(line, "=ybegin"))
        return std::nullopt;
    YencBegin b;
    std::optional<std::uint64_t> size;
    bool named = false;
    bool good = true;
    ForEachParameter(line.substr(7), [&](std::string_view key, std::string_view value) {
        if (key == "size")
            good &= Set(size, value, Decimal);
        else if (key == "line")
            good &= Set(b.line, value, Decimal);
        else if (key == "part")
            good &= Set(b.part, value, Decimal);
        else if (key == "total")
            good &= Set(b.total, value, Decimal);
        else if (key == "name") {
            b.name = std::string(value);
            named = true;
        }
    });
    // An empty name passes, since `named` records that the key was there and not what it held.
    if (!good || !size || !named || (b.part && *b.part == 0))
        return std::nullopt;
    b.size = *size;
    return b;
}

std::optional<YencPart> ParseYpart(std::string_view line) {
    line = TrimEnd(line);
    if (!IsYencKeyword(line, "=ypart"))
        return std::nullopt;
    std::optional<std::uint64_t> begin;
    std::optional<std::uint64_t> end;
    bool good = true;
    ForEachParameter(line.substr(6), [&](std::string_view key, std::string_view value) {
        if (key == "begin")
            good &= Set(begin, value, Decimal);
        else if (key == "end")
            good &= Set(end, value, Decimal);
    });
    // begin=1 end=0 passes as an empty part (1 > 0 + 1 is false), while begin=5 end=3 is refused.
    // The length end + 1 - begin relies on this.
    if (!good || !begin || !end || *begin == 0 || *begin > *end + 1)
        return std::nullopt;
    return YencPart{*begin, *end};
}

std::optional<YencEnd> ParseYend(std::string_view line) {
    line = TrimEnd(line);
    // A bare "=yend" is accepted, as no field is required of it.
    if (line != "=yend" && !IsYencKeyword(line, "=yend"))
        return std::nullopt;
    YencEnd e;
    bool good = true;
    ForEachParameter(line.substr(5), [&](std::string_view key, std::string_view value) {
        if (key == "size")
            good &= Set(e.size, value, Decimal);
        else if (key == "part")
            good &= Set(e.part, value, Decimal);
        else if (key == "pcrc32")
            good &= Set(e.pcrc32, value, Hex);
        else if (key == "crc32")
            good &= Set(e.crc32, value, Hex);
    });
    if (!good)
        return std::nullopt;
    return e;
}

} // namespace tarvimo::mail
