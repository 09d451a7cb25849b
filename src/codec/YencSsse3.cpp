// The yEnc kernel with 128-bit steps, chosen at run time with the codec's 128-bit set. Its
// compares and subtraction are SSE2; it is offered beside the line kernels of the same width.
#include <bit>

#include "codec/Yenc.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TARVIMO_HAVE_SSSE3 1
#include <immintrin.h>
#endif

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_SSSE3
namespace {

#define TARVIMO_KERNEL __attribute__((target("ssse3")))

constexpr std::size_t kWidth = 16;

TARVIMO_KERNEL inline std::uint32_t Step(const char* in, std::uint8_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_sub_epi8(v, _mm_set1_epi8(42)));
    const __m128i specials = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(specials));
}

#include "YencLines.h"

} // namespace

YencKernelChoice YencSsse3Choice() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    static const YencKernels kernels{"SSSE3", DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr, usable ? "" : "this processor lacks SSSE3"};
}

#else

YencKernelChoice YencSsse3Choice() {
    return {"SSSE3", nullptr, "this build targets no x86 processor"};
}

#endif

} // namespace tarvimo::codec
