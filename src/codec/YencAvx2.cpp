// The yEnc kernel with 256-bit steps, chosen at run time on processors that have AVX2.
#include <bit>

#include "codec/Yenc.h"

// As with the line kernels: mingw's 64-bit compilers spill 32-byte registers to a stack they do
// not align, so the 64-bit Windows build keeps to 128-bit steps.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) &&                                       \
    !(defined(_WIN32) && defined(__x86_64__))
#define TARVIMO_HAVE_AVX2 1
#include <immintrin.h>
#endif

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_AVX2
namespace {

#define TARVIMO_KERNEL __attribute__((target("avx2")))

constexpr std::size_t kWidth = 32;

TARVIMO_KERNEL inline std::uint32_t Step(const char* in, std::uint8_t* out) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_sub_epi8(v, _mm256_set1_epi8(42)));
    const __m256i specials = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('=')),
                                                             _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))),
                                             _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(specials));
}

#include "YencLines.h"

} // namespace

YencKernelChoice YencAvx2Choice() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    static const YencKernels kernels{"AVX2", DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr, usable ? "" : "this processor lacks AVX2"};
}

#else

YencKernelChoice YencAvx2Choice() {
#ifdef _WIN32
    return {"AVX2", nullptr, "the 64-bit Windows build keeps to 128-bit registers"};
#else
    return {"AVX2", nullptr, "this build targets no x86 processor"};
#endif
}

#endif

} // namespace tarvimo::codec
