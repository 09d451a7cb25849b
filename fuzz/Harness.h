#pragma once
// What every codec fuzz target shares: the kit's runs of the codec over memory streams, on either
// of its two paths, with everything observable about a run written down so that two runs can
// be compared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "../src/codec/BufferSize.h"
#include "../src/codec/Kernels.h"
#include "../src/codec/TextCodec.h"
#include "../src/support/Stream.h"
#include "kit/CodecRun.h"

// The fast path's buffers at their smallest: inputs of a few KiB then cross buffer ends the way
// large files do, and a run costs no large allocation (which the sanitizers pay for in full).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarvimo::codec::SetFastBufferBytes(tarvimo::codec::kMinFastBuffer);
    return 0;
}

namespace tarvimo::fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

using kit::EventNames;
using kit::RunOptions;
using kit::RunRecord;

// Every set of line kernels this processor runs: each one goes through the fast path.
inline std::vector<const codec::LineKernels*> SupportedKernels() {
    std::vector<const codec::LineKernels*> kernels;
    for (const codec::KernelChoice& k : codec::AllKernels())
        if (k.Supported())
            kernels.push_back(k.kernels);
    return kernels;
}

inline RunRecord Run(std::string_view input, const RunOptions& options, bool encode) {
    return encode ? kit::RunEncode(input, options) : kit::RunDecode(input, options);
}

} // namespace tarvimo::fuzz
