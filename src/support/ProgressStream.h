#pragma once
// A stream that counts the bytes read through it and, every so often by a clock it is given,
// says how far the reading is. Wrapped around a run's input it shows the run's progress
// without the codec knowing: the codec's reads, events and texts stay what they were.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "Stream.h"

namespace tarvimo {

// Milliseconds from any fixed start; never going back.
using MillisecondClock = std::function<std::int64_t()>;

// The steady clock of the standard library.
[[nodiscard]] std::int64_t SteadyMilliseconds();

class ProgressStream final : public TStream {
public:
    // done: the position reached, which only rises (a line reader steps back over what it read
    // past its line end, so bytes read would count some twice); total: the input's size, or -1
    // when it is not known.
    using Report = std::function<void(std::int64_t done, std::int64_t total)>;

    // Reports at most once every intervalMs, and only from inside a Read. The clock is read
    // once per kCheckBytes read at most, so that the small reads of a line reader pay for a
    // comparison and nothing more.
    ProgressStream(TStream& inner, std::int64_t total, MillisecondClock clock, std::int64_t intervalMs,
                   Report report);

    static constexpr std::size_t kCheckBytes = 4096;

    [[nodiscard]] std::int64_t Position() override { return inner_.Position(); }
    void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_.Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override { return inner_.Write(buffer, count); }
    void Flush() override { inner_.Flush(); }
    [[nodiscard]] std::span<std::uint8_t> WriteSpace(std::size_t atLeast) override {
        return inner_.WriteSpace(atLeast);
    }
    void CommitSpace(std::size_t count) override { inner_.CommitSpace(count); }

    [[nodiscard]] std::int64_t Total() const { return total_; }
    // No report is made after this: the run's end has been told already.
    void Mute() { report_ = nullptr; }

private:
    TStream& inner_;
    std::int64_t total_;
    MillisecondClock clock_;
    std::int64_t interval_;
    Report report_;
    std::int64_t done_ = 0;
    std::size_t sinceCheck_ = 0;
    std::int64_t last_;
};

} // namespace tarvimo
