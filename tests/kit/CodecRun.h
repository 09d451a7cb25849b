#pragma once
// One run of the codec over memory streams with everything observable written down, so that a
// test or a fuzz target can state what it expects and two runs (plain and fast path, whole and
// short reads) can be compared.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/Kernels.h"
#include "codec/TextCodec.h"

namespace tarvimo::kit {

struct RunOptions {
    UUMethods method = uuBase64;
    bool fast = false;
    const codec::LineKernels* kernels = nullptr; // the fast path's; nullptr: the best there is
    std::size_t chunk = 0;                       // reads deliver at most this many bytes; 0: all asked for
    std::int64_t inputStart = 0;                 // where the input stream stands when the run begins
    std::int64_t outputStart = 0; // bytes the output holds before, not part of RunRecord::output
    std::int64_t readFailAt = -1;
    std::int64_t writeFailAt = -1;
    int readsBeforeStall = -1;
    std::size_t lendRoom = 0; // the output lends write room as a file stream does (FaultyStream)
};

struct RunRecord {
    std::string output;
    // Begin/end events and reports, each with where both streams stood at that moment:
    // "BeginDecode in@0 out@0", "Report[ No end line.] in@9 out@3", ...
    std::vector<std::string> events;
    std::int64_t inputPosition = 0;
    std::int64_t outputPosition = 0;
    std::string error; // what an exception that left the run said, "" when none did
    bool operator==(const RunRecord&) const = default;
};
std::ostream& operator<<(std::ostream& os, const RunRecord& run);

[[nodiscard]] RunRecord RunEncode(std::string_view input, const RunOptions& options);
[[nodiscard]] RunRecord RunDecode(std::string_view text, const RunOptions& options);

// The events without the stream positions: "BeginDecode", "Report[ No end line.]", ...
[[nodiscard]] std::vector<std::string> EventNames(const RunRecord& run);
// The number of " No end line." reports in a run.
[[nodiscard]] int ReportCount(const RunRecord& run);

// Text made readable in failure messages.
[[nodiscard]] std::string Printable(std::string_view bytes);

} // namespace tarvimo::kit
