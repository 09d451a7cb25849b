#pragma once
// The codec suites' fixtures over the kit's run recorder: a case states what a run of the codec
// over memory streams must record, on each path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "codec/Kernels.h"
#include "codec/TextCodec.h"
#include "kit/CodecRun.h"
#include "kit/FaultyStream.h"

namespace tarvimo::test {

using kit::EventNames;
using kit::FaultyStream;
using kit::Printable;
using kit::ReportCount;
using kit::RunDecode;
using kit::RunEncode;
using kit::RunOptions;
using kit::RunRecord;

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
