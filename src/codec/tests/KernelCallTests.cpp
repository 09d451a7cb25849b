// Which line kernels this build runs on this processor, said by name, and the vector kernels
// called the way a 32-bit Windows program may call them: with a stack aligned to 4 bytes only.
// Windows promises no more to 32-bit code (window procedures, thread starts), and a vector
// kernel that keeps a 16- or 32-byte value on such a stack with an aligned move faults.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codec/Kernels.h"

namespace tarvimo::codec {
namespace {

// "Portable, SSSE3, AVX2", with the reason after each set this run leaves out.
std::string KernelsLine() {
    std::string line;
    for (const KernelChoice& k : AllKernels()) {
        line += (line.empty() ? "" : ", ") + std::string(k.name);
        if (!k.Supported())
            line += " skipped (" + std::string(k.missing) + ")";
    }
    return line;
}

TEST(KernelCalls, TheProcessorsVectorKernelsAreBuiltAndNamed) {
    // The run's log shows which kernels every codec test met here (test.sh quotes this line).
    std::printf("[ kernels  ] %s\n", KernelsLine().c_str());
    RecordProperty("kernels", KernelsLine());
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // A build that left a set out (for one word size, say) would pass every other test on the
    // portable kernels alone.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) {
        EXPECT_TRUE(Ssse3Choice().Supported()) << Ssse3Choice().missing;
    }
#if !(defined(_WIN32) && defined(__x86_64__)) // which leaves the 256-bit kernels out
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_TRUE(Avx2Choice().Supported()) << Avx2Choice().missing;
    }
#endif
#endif
}

#if defined(__i386__) && defined(__GNUC__)

// Every set of kernels this processor runs, the portable ones first.
std::vector<const LineKernels*> KernelsToRun() {
    std::vector<const LineKernels*> kernels;
    for (const KernelChoice& k : AllKernels())
        if (k.Supported())
            kernels.push_back(k.kernels);
    return kernels;
}

// Calls fn(arg) with the stack pointer `skew` bytes below a 16-byte boundary at the call, as a
// caller that keeps only 4-byte alignment may leave it.
__attribute__((noinline)) void CallWithStackSkew(void (*fn)(void*), void* arg, std::uint32_t skew) {
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-32, %%esp\n\t"
                     "subl %%edx, %%esp\n\t"
                     "subl $12, %%esp\n\t"
                     "pushl %%ecx\n\t"
                     "call *%%eax\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "+a"(fn), "+c"(arg), "+d"(skew)
                     :
                     : "esi", "memory", "cc");
}

struct KernelRun {
    const LineKernels* kernels;
    bool uu;
    std::array<std::uint8_t, 45 * 3> block;
    std::string text;
    std::array<std::uint8_t, 45 * 3 + 3> back;
    bool runOk;
    std::size_t lines;
};

// Everything a kernel offers, once: three lines encoded, the first one's characters decoded as
// a run of 60, all three decoded as a run of lines.
void RunKernels(void* p) {
    auto& run = *static_cast<KernelRun*>(p);
    const LineKernels& k = *run.kernels;
    run.text.assign(3 * OwnShape(run.uu).Length(), '\0');
    char* end = k.encodeLines(run.block.data(), 3, run.text.data(), run.uu);
    run.text.resize(static_cast<std::size_t>(end - run.text.data()));
    run.back.fill(0);
    run.runOk = k.decodeRuns(run.text.data() + (run.uu ? 1 : 0), 1, run.back.data(), run.uu) == 1;
    run.back.fill(0);
    run.lines = k.decodeLines(run.text.data(), run.text.size(), run.back.data(), 3, OwnShape(run.uu));
}

TEST(KernelCalls, EveryKernelGivesTheSameBytesOnAStackAlignedToFourBytesOnly) {
    for (const LineKernels* k : KernelsToRun()) {
        for (const bool uu : {false, true}) {
            KernelRun aligned{k, uu, {}, {}, {}, false, 0};
            for (std::size_t i = 0; i < aligned.block.size(); ++i)
                aligned.block[i] = static_cast<std::uint8_t>(i * 37 + 11);
            CallWithStackSkew(RunKernels, &aligned, 0);
            ASSERT_EQ(aligned.text.size(), 3 * OwnShape(uu).Length()) << k->name;
            ASSERT_TRUE(aligned.runOk) << k->name;
            ASSERT_EQ(aligned.lines, 3u) << k->name;
            for (const std::uint32_t skew : {4u, 8u, 12u, 20u, 28u}) {
                KernelRun run{k, uu, aligned.block, {}, {}, false, 0};
                CallWithStackSkew(RunKernels, &run, skew);
                EXPECT_EQ(run.text, aligned.text) << k->name << " skew " << skew << " uu=" << uu;
                EXPECT_TRUE(run.runOk) << k->name << " skew " << skew;
                EXPECT_EQ(run.lines, 3u) << k->name << " skew " << skew;
                EXPECT_EQ(run.back, aligned.back) << k->name << " skew " << skew;
            }
        }
    }
}

#endif

} // namespace
} // namespace tarvimo::codec
