#pragma once
// The inner loops of the fast path for whole lines of the encoder's own shape: 45 bytes to
// 60 characters and back, in the standard alphabets. A portable version always exists; a
// vector version is used where the processor has one, and both must give the same results.
#include <cstddef>
#include <cstdint>

namespace tarvimo::codec {

struct LineKernels {
    const char* name;
    // Encodes `lines` blocks of 45 bytes into lines of 60 characters (after a count "M" with
    // UU) and CR LF; gives the end of what it wrote.
    char* (*encodeLines)(const std::uint8_t* in, std::size_t lines, char* out, bool uu);
    // Decodes 60 characters into 45 bytes; false when one of them is outside the alphabet (the
    // bytes written are then meaningless). May write up to 48 bytes.
    bool (*decodeSixty)(const char* in, std::uint8_t* out, bool uu);
};

[[nodiscard]] const LineKernels& PortableKernels();
// nullptr when the processor has no suitable vector unit (or the build targets none).
[[nodiscard]] const LineKernels* VectorKernels();
// The vector kernels when there are any, else the portable ones.
[[nodiscard]] const LineKernels& BestKernels();

} // namespace tarvimo::codec
