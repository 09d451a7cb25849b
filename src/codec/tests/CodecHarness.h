#pragma once
// Runs of the codec over memory streams with everything observable written down, so that a
// case can state what it expects and two runs (plain and fast path) can be compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/Stream.h"
#include "codec/TextCodec.h"

namespace tarvimo::test {

// A memory stream with faults to order: reads deliver at most `chunk` bytes (as a pipe does),
// reads raise once the position has reached `readFailAt`, and writes store what fits below
// `writeFailAt` and then raise, as a full disk does.
class FaultyStream final : public TStream {
public:
    explicit FaultyStream(std::string_view bytes = {}) : inner_(bytes) {}
    std::size_t chunk = 0;
    std::int64_t readFailAt = -1;
    std::int64_t writeFailAt = -1;
    // Every read after this many reads delivers nothing, as a failing device may.
    int readsBeforeStall = -1;

    [[nodiscard]] std::int64_t Position() override { return inner_.Position(); }
    void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_.Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    [[nodiscard]] const std::string& Bytes() const { return inner_.Bytes(); }

private:
    TMemoryStream inner_;
};

struct RunOptions {
    UUMethods method = uuBase64;
    bool fast = false;
    std::size_t chunk = 0;
    std::int64_t inputStart = 0;
    std::int64_t outputStart = 0;
    std::int64_t readFailAt = -1;
    std::int64_t writeFailAt = -1;
    int readsBeforeStall = -1;
};

struct RunRecord {
    std::string output;
    // Begin/end events and reports, each with where both streams stood at that moment.
    std::vector<std::string> events;
    std::int64_t inputPosition = 0;
    std::int64_t outputPosition = 0;
    std::string error; // what an exception that left the run said, "" when none did
    bool operator==(const RunRecord&) const = default;
};
std::ostream& operator<<(std::ostream& os, const RunRecord& run);

[[nodiscard]] RunRecord RunEncode(std::string_view input, const RunOptions& options);
[[nodiscard]] RunRecord RunDecode(std::string_view text, const RunOptions& options);

// The number of " No end line." reports in a run.
[[nodiscard]] int ReportCount(const RunRecord& run);

// Text made readable in failure messages.
[[nodiscard]] std::string Printable(std::string_view bytes);

// Runs a test once on the plain path and once on the fast path.
class BothPaths : public ::testing::TestWithParam<bool> {
protected:
    [[nodiscard]] RunOptions Opts(UUMethods method) const {
        RunOptions o;
        o.method = method;
        o.fast = GetParam();
        return o;
    }
};
inline std::string PathName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Fast" : "Plain";
}
#define TARVIMO_BOTH_PATHS(suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::Bool(), ::tarvimo::test::PathName)

} // namespace tarvimo::test
