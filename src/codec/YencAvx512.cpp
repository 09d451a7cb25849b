// The yEnc kernel with 512-bit steps, chosen at run time on processors that have AVX-512 with
// its byte instructions and byte compress (VBMI2). Lines of random data hold an escape every 64
// characters or so, so most steps hold one: compress takes such a step whole, where the
// narrower sets leave the vector loop for each.
#include <bit>

#include "codec/Yenc.h"
#include "codec/YencBlock.h"

// As with AVX2: mingw spills wide registers to a stack it does not align, so the Windows builds
// keep to 128-bit steps.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define TARVIMO_HAVE_AVX512 1
#include <immintrin.h>
#endif

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_AVX512
namespace {

#define TARVIMO_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,popcnt")))
#define TARVIMO_WHOLE_STEPS 1

constexpr std::size_t kWidth = 64;

TARVIMO_KERNEL inline __m512i Load(const char* in) {
    return _mm512_loadu_si512(in);
}

TARVIMO_KERNEL inline std::uint64_t Is(__m512i v, char c) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

TARVIMO_KERNEL inline std::uint64_t Step(const char* in, std::uint8_t* out) {
    const __m512i v = Load(in);
    _mm512_storeu_si512(out, _mm512_sub_epi8(v, _mm512_set1_epi8(42)));
    return Is(v, '=') | Is(v, '\r') | Is(v, '\n');
}

TARVIMO_KERNEL inline yenc::BlockMasks Classify(const char* in) {
    const __m512i v = Load(in);
    const __m512i next = Load(in + 1);
    yenc::BlockMasks m;
    m.eq = Is(v, '=');
    m.cr = Is(v, '\r');
    m.lf = Is(v, '\n');
    m.eqNext = Is(next, '=');
    m.endNext = Is(next, '\r') | Is(next, '\n');
    for (const char c : kLeftLineStarts)
        m.otherNext |= Is(next, c);
    if (m.lf & m.eqNext) // rare: a line that opens with an escape; is it "=y"?
        m.otherNext |= m.eqNext & Is(Load(in + 2), 'y');
    return m;
}

TARVIMO_KERNEL inline void Compact(const char* in, std::uint64_t keep, std::uint64_t escaped,
                                   std::uint8_t* out) {
    const __m512i plain = _mm512_sub_epi8(Load(in), _mm512_set1_epi8(42));
    const __m512i bytes = _mm512_mask_sub_epi8(plain, escaped, plain, _mm512_set1_epi8(64));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, bytes));
}

#include "YencLines.h"

} // namespace

YencKernelChoice YencAvx512Choice() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0;
    }();
    static const YencKernels kernels{"AVX512", DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr, usable ? "" : "this processor lacks AVX-512 VBMI2"};
}

#else

YencKernelChoice YencAvx512Choice() {
#ifdef _WIN32
    return {"AVX512", nullptr, "the Windows builds keep to 128-bit registers"};
#else
    return {"AVX512", nullptr, "this build targets no x86-64 processor"};
#endif
}

#endif

} // namespace tarvimo::codec
