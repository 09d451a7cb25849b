#pragma once
// A clock that moves only when a test moves it, so that "half a second later" is a step of the
// test and never a wait.
#include <cstdint>

#include "support/ProgressStream.h"

namespace tarvimo::kit {

struct FakeClock {
    std::int64_t now = 1000;

    void Advance(std::int64_t ms) { now += ms; }
    // The clock to hand over; reads this one for as long as it lives.
    [[nodiscard]] MillisecondClock Reader() {
        return [this] { return now; };
    }
};

} // namespace tarvimo::kit
