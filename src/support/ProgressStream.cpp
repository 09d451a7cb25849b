/*
 * Forwards reads to the wrapped stream and reports the position reached, once enough bytes and
 * then enough time have passed.
 */
#include "ProgressStream.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvimo {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// last_ is declared after clock_, so the clock is already in place when its first reading starts
// the interval.
ProgressStream::ProgressStream(TStream& inner, std::int64_t total, MillisecondClock clock,
                               std::int64_t intervalMs, Report report)
    : inner_(inner), total_(total), clock_(std::move(clock)), interval_(intervalMs),
      report_(std::move(report)), last_(clock_()) {}

std::size_t ProgressStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = inner_.Read(buffer, count);
    sinceCheck_ += n;
    if (sinceCheck_ < kCheckBytes || !report_) {
        return n;
    }
    // Reset even when the interval is not over, so the next clock reading waits for another
    // kCheckBytes.
    sinceCheck_ = 0;
    const std::int64_t now = clock_();
    if (now - last_ < interval_) {
        return n;
    }
    last_ = now;
    done_ = std::max(done_, inner_.Position());
    report_(done_, total_);
    return n;
}

} // namespace tarvimo
