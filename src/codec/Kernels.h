#pragma once
// The inner loops of the fast path for whole lines of the encoder's own shape: 45 bytes to
// 60 characters and back, in the standard alphabets. A portable version always exists; a
// vector version is used where the processor has one, and both must give the same results.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvimo::codec {

// The layout of a run of lines the kernels decode whole: `chars` characters (a multiple of 4,
// at least 60), after the count "M" with UU, then CR LF or LF. The encoder's own is OwnShape.
struct LineShape {
    bool uu = false;
    bool crlf = true;
    std::size_t chars = 60;

    // Bytes of one line with its line end.
    [[nodiscard]] constexpr std::size_t Length() const { return (uu ? 1 : 0) + chars + (crlf ? 2 : 1); }
    // Bytes one line gives.
    [[nodiscard]] constexpr std::size_t Bytes() const { return chars / 4 * 3; }
    // The frame around the characters: the count "M" for UU, and the line end.
    [[nodiscard]] bool HasFrame(const char* line) const {
        const char* end = line + (uu ? 1 : 0) + chars;
        return (!uu || line[0] == 'M') && (crlf ? end[0] == '\r' && end[1] == '\n' : end[0] == '\n');
    }
};

// 60 characters and CR LF, after "M" with UU: the lines the encoder writes.
[[nodiscard]] constexpr LineShape OwnShape(bool uu) {
    return {uu, true, 60};
}

struct LineKernels {
    const char* name; // the instruction set, as AllKernels() names it
    // Encodes `lines` blocks of 45 bytes into lines of 60 characters (after a count "M" with
    // UU) and CR LF; gives the end of what it wrote.
    char* (*encodeLines)(const std::uint8_t* in, std::size_t lines, char* out, bool uu);
    // Decodes up to `runs` runs of 60 characters, back to back, into 45 bytes each; gives how
    // many, stopping before the first run with a character outside the alphabet. Up to 48
    // bytes may be written where the next run's bytes would go.
    std::size_t (*decodeRuns)(const char* in, std::size_t runs, std::uint8_t* out, bool uu);
    // Decodes the run of lines of `shape` at the front of the `avail` bytes at `in`, at most
    // maxLines of them; gives how many. Each gives shape.Bytes() bytes at out; up to 3 bytes
    // past the last may be overwritten. Stops before the first line of another shape or with a
    // character outside the alphabet, and before one that does not lie whole within `avail`.
    std::size_t (*decodeLines)(const char* in, std::size_t avail, std::uint8_t* out, std::size_t maxLines,
                               LineShape shape);
};

// One set of kernels as the list names it, after its instruction set.
struct KernelChoice {
    std::string_view name;
    const LineKernels* kernels; // nullptr where this processor or this build lacks the set
    std::string_view missing;   // why it is lacking; "" when it is supported
    [[nodiscard]] bool Supported() const { return kernels != nullptr; }
};

// Every set of kernels there is, whether this processor runs it or not: portable first, then
// the vector sets from the narrowest to the widest.
[[nodiscard]] std::span<const KernelChoice> AllKernels();
// The widest set this processor runs, else the portable one.
[[nodiscard]] const LineKernels& BestKernels();

// Each instruction set's entry of the list (Kernels.cpp, KernelsSsse3.cpp, KernelsAvx2.cpp).
[[nodiscard]] KernelChoice PortableChoice();
[[nodiscard]] KernelChoice Ssse3Choice();
[[nodiscard]] KernelChoice Avx2Choice();

} // namespace tarvimo::codec
