#include "RunWatch.h"

#include <utility>

namespace tarvimo {

RunWatch::RunWatch(IView& view, MillisecondClock clock)
    : view_(view), clock_(std::move(clock)), start_(clock_()) {}

void RunWatch::Tick(std::int64_t done, std::int64_t total) {
    if (muted_) {
        return;
    }
    if (!shown_ && clock_() - start_ >= kShowAfterMs) {
        shown_ = true;
    }
    if (shown_) {
        view_.ShowRunProgress(done, total);
    }
    // Last: what the view does while it answers the system may take a while, and the progress
    // it draws then is already the new one.
    view_.KeepAlive();
}

} // namespace tarvimo
