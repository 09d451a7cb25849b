#pragma once
// What a vector yEnc kernel learns of one step's characters before it decodes the step whole,
// and the test of whether it may. Bit k stands for the step's character k.
#include <cstdint>

namespace tarvimo::codec::yenc {

struct BlockMasks {
    std::uint64_t eq = 0;        // '='
    std::uint64_t cr = 0;        // CR
    std::uint64_t lf = 0;        // LF
    std::uint64_t eqNext = 0;    // the character after k is '='
    std::uint64_t endNext = 0;   // the character after k is CR or LF
    std::uint64_t otherNext = 0; // a line starting after k is one the kernels leave to the caller
};

// Each '=' escapes the character after it, which is within the step, neither '=' (a run of them
// pairs up from its start) nor a line end (the line is damaged); and no line starting in the step
// is one the kernels stop before. `width` is the step's characters (at most 64).
[[nodiscard]] constexpr bool WholeStep(const BlockMasks& m, unsigned width) {
    const std::uint64_t last = std::uint64_t{1} << (width - 1);
    return (m.eq & last) == 0 && (m.eq & (m.eqNext | m.endNext)) == 0 && (m.lf & m.otherNext) == 0;
}

} // namespace tarvimo::codec::yenc
