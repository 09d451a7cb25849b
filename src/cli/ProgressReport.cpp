/*
 * Formats progress figures and prints them through the err_ callback. Update measures the time
 * since construction, ProgressLine builds the text, and Print writes it. shownLength_ links the
 * calls: it remembers the open terminal line so that the next one can cover it and Interrupt can
 * end it.
 */
#include "ProgressReport.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "CliArgs.h"

namespace tarvimo::cli {
namespace {

// Units step by 1024: 1536 gives "1.5 KiB".
std::string Bytes(std::int64_t n) {
    char text[32];
    const double v = static_cast<double>(n);
    if (n < 1024)
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(n));
    else if (n < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", v / 1024.0);
    else if (n < 1024LL * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MiB", v / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.2f GiB", v / (1024.0 * 1024.0 * 1024.0));
    return text;
}

// Hours appear only when needed: 125 gives "2:05", 3725 gives "1:02:05".
std::string Duration(std::int64_t seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

} // namespace

// With 1 MiB of 4 MiB done in 2000 ms, the text after the program name is "25% 1.0 MiB of 4.0 MiB,
// 512.0 KiB/s, 0:06 left".
std::string ProgressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    std::string line = std::string(kProgram) + ": ";
    if (total >= 0) {
        // An empty input counts as finished, which also avoids dividing by zero; the cap holds at
        // 100 if done outruns total.
        const std::int64_t percent = total == 0 ? 100 : std::min<std::int64_t>(100, done * 100 / total);
        line += std::to_string(percent) + "% " + Bytes(done) + " of " + Bytes(total);
    } else {
        line += Bytes(done);
    }
    // Without time or bytes there is no rate, and the time left would divide by zero.
    if (elapsedMs <= 0 || done <= 0)
        return line;
    const double perSecond = static_cast<double>(done) * 1000.0 / static_cast<double>(elapsedMs);
    line += ", " + Bytes(static_cast<std::int64_t>(perSecond)) + "/s";
    if (total >= 0 && done <= total)
        line += ", " +
                Duration(static_cast<std::int64_t>(static_cast<double>(total - done) / perSecond + 0.5)) +
                " left";
    return line;
}

ProgressReport::ProgressReport(std::function<void(const std::string&)> err, bool terminal,
                               MillisecondClock clock)
    : err_(std::move(err)), terminal_(terminal), clock_(std::move(clock)), start_(clock_()) {}

void ProgressReport::Update(std::int64_t done, std::int64_t total) {
    Print(ProgressLine(done, total, clock_() - start_));
}

void ProgressReport::Finish(std::int64_t done, std::int64_t total) {
    Update(done, total);
    Interrupt();
}

// Off a terminal shownLength_ stays 0, so this prints nothing; a second call adds no second line
// end.
void ProgressReport::Interrupt() {
    if (shownLength_ > 0)
        err_("\n");
    shownLength_ = 0;
}

void ProgressReport::Print(const std::string& line) {
    if (!terminal_) {
        err_(line + "\n");
        return;
    }
    // Blanks over what a longer line before left on the terminal.
    const std::size_t pad = shownLength_ > line.size() ? shownLength_ - line.size() : 0;
    err_("\r" + line + std::string(pad, ' '));
    shownLength_ = line.size();
}

} // namespace tarvimo::cli
