#pragma once
// yEnc's data lines back to bytes: each character is its byte plus 42 modulo 256, and '='
// escapes the next, which holds its byte plus 106. A plain decoder of one line, and kernels that
// take many whole lines at a time out of a read buffer, in the codec's pattern: a portable set
// always, vector sets where the processor has them, all giving the same results.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvimo::codec {

// Decodes one line's characters (or a piece of one), without its line end; a CR anywhere is
// dropped, as line ends lost their place. `escape` carries a '=' that closed the piece into the
// next one; true after the call means the text ended inside an escape. Writes at most
// text.size() bytes at out and gives how many.
[[nodiscard]] std::size_t DecodeYencPiece(std::string_view text, std::uint8_t* out, bool& escape);

// What the kernels took: whole lines only.
struct YencTaken {
    std::size_t chars = 0;   // characters taken, line ends included
    std::size_t bytes = 0;   // bytes written
    std::uint64_t lines = 0; // lines taken
};

// The lines the kernels leave to the caller, so that it sees every line that could end the text a
// post is in or that it reads otherwise. Those that start with one of these: a blank or TAB (only
// blanks make a blank line, which is what a "From " line must follow) or a line end (an empty
// line).
inline constexpr char kLeftLineStarts[] = {' ', '\t', '\n', '\r'};
// And those that open with one of these pairs: ".." (a news server may have doubled the dot),
// "--" (a boundary), "Fr" (a mailbox's "From " line may open the next message) and "=y" (a
// keyword line). Vector kernels test a whole step against both lists.
inline constexpr char kLeftLinePairs[][2] = {{'.', '.'}, {'-', '-'}, {'F', 'r'}, {'=', 'y'}};

// Whether a line that opens at `line` (with `avail` characters from it buffered) is one the
// kernels leave to the caller: one of the lists above, or one too short to tell.
[[nodiscard]] constexpr bool LeftToCaller(const char* line, std::size_t avail) {
    if (avail < 2)
        return true;
    for (const char c : kLeftLineStarts)
        if (line[0] == c)
            return true;
    for (const auto& pair : kLeftLinePairs)
        if (line[0] == pair[0] && line[1] == pair[1])
            return true;
    return false;
}

struct YencKernels {
    const char* name; // the instruction set, as AllYencKernels() names it
    // Decodes the whole lines (each ending in LF, CR LF or with bare CRs inside) at the front of
    // the `avail` characters at `in`, as DecodeYencPiece would each. Stops before a line
    // LeftToCaller names, one with a '=' just before its line end, and one that does not end
    // within `avail`. Writes no further than in's `avail` would reach at out.
    YencTaken (*decodeLines)(const char* in, std::size_t avail, std::uint8_t* out);
};

struct YencKernelChoice {
    std::string_view name;
    const YencKernels* kernels; // nullptr where this processor or this build lacks the set
    std::string_view missing;   // why it is lacking; "" when supported
    [[nodiscard]] bool Supported() const { return kernels != nullptr; }
};

// Portable first, then the vector sets from the narrowest to the widest.
[[nodiscard]] std::span<const YencKernelChoice> AllYencKernels();
// The widest set this processor runs, else the portable one.
[[nodiscard]] const YencKernels& BestYencKernels();

[[nodiscard]] YencKernelChoice YencPortableChoice();
[[nodiscard]] YencKernelChoice YencSsse3Choice();
[[nodiscard]] YencKernelChoice YencAvx2Choice();
[[nodiscard]] YencKernelChoice YencAvx512Choice();

} // namespace tarvimo::codec
