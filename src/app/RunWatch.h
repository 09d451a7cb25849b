#pragma once
// What a run shows of itself while it goes on: the view kept answering from the first read,
// and, once the run has lasted half a second, how far it is. A run that ends sooner looks as
// it always did.
#include <cstdint>

#include "../support/ProgressStream.h"
#include "View.h"

namespace tarvimo {

class RunWatch {
public:
    // Often enough that the system never takes the window for hung, and the bar moves smoothly.
    static constexpr std::int64_t kTickMs = 50;
    static constexpr std::int64_t kShowAfterMs = 500;

    RunWatch(IView& view, MillisecondClock clock);

    // From the input's progress stream.
    void Tick(std::int64_t done, std::int64_t total);
    // The codec has told the run's end: nothing is shown after it.
    void Mute() { muted_ = true; }
    [[nodiscard]] bool ProgressShown() const { return shown_; }

private:
    IView& view_;
    MillisecondClock clock_;
    std::int64_t start_;
    bool shown_ = false;
    bool muted_ = false;
};

} // namespace tarvimo
