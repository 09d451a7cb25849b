#pragma once
// Runs of the codec over memory streams with everything observable written down, so that a
// case can state what it expects and two runs (plain and fast path) can be compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/Kernels.h"
#include "codec/TextCodec.h"
#include "support/Stream.h"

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

// One way through the codec: the plain path, or the fast path with one set of line kernels.
struct CodecPath {
    std::string name; // "Plain", or the kernels' instruction set: a test name's last part
    bool fast = false;
    const codec::LineKernels* kernels = nullptr; // nullptr on the plain path and where lacking
    std::string missing;                         // why this processor or build cannot run it; "" when it can
};
inline void PrintTo(const CodecPath& path, std::ostream* os) {
    *os << path.name;
}
// The plain path, then the fast path with every set of kernels there is.
[[nodiscard]] std::vector<CodecPath> AllPaths();
// The fast path with every set of kernels there is.
[[nodiscard]] std::vector<CodecPath> FastPaths();
void UsePath(TTextCodec& codec, const CodecPath& path);

struct RunOptions {
    UUMethods method = uuBase64;
    bool fast = false;
    const codec::LineKernels* kernels = nullptr; // the fast path's; nullptr: the best there is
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

// Runs a test over each of `paths`; one the processor cannot run is skipped with its reason.
class PathTest : public ::testing::TestWithParam<CodecPath> {
protected:
    void SetUp() override {
        if (!GetParam().missing.empty())
            GTEST_SKIP() << GetParam().name << ": " << GetParam().missing;
    }
    [[nodiscard]] RunOptions Opts(UUMethods method) const {
        RunOptions o;
        o.method = method;
        o.fast = GetParam().fast;
        o.kernels = GetParam().kernels;
        return o;
    }
};
inline std::string PathName(const ::testing::TestParamInfo<CodecPath>& info) {
    return info.param.name;
}

// A test run on the plain path and on the fast path with each set of kernels.
class BothPaths : public PathTest {};
#define TARVIMO_BOTH_PATHS(suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::ValuesIn(::tarvimo::test::AllPaths()),                 \
                             ::tarvimo::test::PathName)

// A test that sets the fast path with each set of kernels against the plain path.
class EachKernel : public PathTest {};
#define TARVIMO_EACH_KERNEL(suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Kernels, suite, ::testing::ValuesIn(::tarvimo::test::FastPaths()),              \
                             ::tarvimo::test::PathName)

} // namespace tarvimo::test
