#pragma once
// The keyword lines around yEnc data: "=ybegin" (with part= and total= on a post of several
// parts), "=ypart" and "=yend".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvimo::mail {

struct YencBegin {
    std::uint64_t size = 0;             // the whole file's bytes
    std::optional<std::uint64_t> line;  // the writer's line length
    std::optional<std::uint64_t> part;  // 1-based, on a post of several parts
    std::optional<std::uint64_t> total; // the number of parts, where the writer gives it
    std::string name;                   // the rest of the line after "name=", raw bytes
};

struct YencPart {
    std::uint64_t begin = 0; // 1-based offset of the part's first byte in the file
    std::uint64_t end = 0;   // of its last byte, inclusive
};

struct YencEnd {
    std::optional<std::uint64_t> size; // the part's bytes
    std::optional<std::uint64_t> part;
    std::optional<std::uint32_t> pcrc32; // of the part's bytes
    std::optional<std::uint32_t> crc32;  // of the whole file
};

// Each parses its line (with or without CR / LF) or gives nothing when the line is not one or
// lacks what it must hold: size= and name= for =ybegin, begin= and end= (1 <= begin <= end + 1)
// for =ypart. Parameters are "key=value" between blanks, in any order, unknown keys passed
// over; name= comes last and runs to the end of the line, blanks inside kept. Numbers are
// decimal, CRCs hexadecimal (1 to 8 digits, "0x" allowed).
[[nodiscard]] std::optional<YencBegin> ParseYbegin(std::string_view line);
[[nodiscard]] std::optional<YencPart> ParseYpart(std::string_view line);
[[nodiscard]] std::optional<YencEnd> ParseYend(std::string_view line);

// Whether a line starts with a keyword of its own: "=ybegin", "=ypart", "=yend" and a blank.
[[nodiscard]] bool IsYencKeyword(std::string_view line, std::string_view keyword);

} // namespace tarvimo::mail
