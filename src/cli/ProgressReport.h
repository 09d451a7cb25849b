#pragma once
// What --progress prints on standard error: the percentage, bytes done and total, the rate and
// the time left, a few times a second; one line rewritten in place on a terminal, a line per
// update elsewhere (a log reads them in order). Of standard input, whose size is not known
// until its end, only the bytes and the rate.
#include <cstdint>
#include <functional>
#include <string>

#include "support/ProgressStream.h"

namespace tarvimo::cli {

// One update's text, without line end: elapsedMs since the run began; total -1 when unknown.
[[nodiscard]] std::string ProgressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

class ProgressReport {
public:
    static constexpr std::int64_t kIntervalMs = 250;

    ProgressReport(std::function<void(const std::string&)> err, bool terminal, MillisecondClock clock);

    // From the input's progress stream.
    void Update(std::int64_t done, std::int64_t total);
    // The run completed: its last figures, and the line ended.
    void Finish(std::int64_t done, std::int64_t total);
    // The run failed: a line rewritten in place is ended, so that the error stands on its own.
    void Interrupt();

private:
    void Print(const std::string& line);

    std::function<void(const std::string&)> err_;
    bool terminal_;
    MillisecondClock clock_;
    std::int64_t start_;
    std::size_t shownLength_ = 0; // of the line on the terminal; 0: none open
};

} // namespace tarvimo::cli
