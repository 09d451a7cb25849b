#pragma once
// What a vector yEnc kernel learns of one step's characters: bit k stands for the step's
// character k.
#include <cstdint>

namespace tarvimo::codec::yenc {

struct StepMasks {
    std::uint64_t eq = 0;       // '='
    std::uint64_t lf = 0;       // LF
    std::uint64_t specials = 0; // '=', CR or LF
    bool whole = false;         // the step may be decoded whole
};

} // namespace tarvimo::codec::yenc
