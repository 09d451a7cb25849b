// The line kernels with 128-bit byte shuffles, chosen at run time on processors that have
// them. Each line is four vector steps of 12 bytes / 16 characters, the last one overlapping
// the third, so that no load or store reaches past the line.
#include "Kernels.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TARVIMO_HAVE_SSSE3 1
#include <immintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "GroupTables.h"
#include "KernelTables.h"

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_SSSE3
namespace {

#define TARVIMO_KERNEL __attribute__((target("ssse3")))

#include "Vector128.h"
using namespace v128;

// 12 bytes to the sixteen 6-bit values of their four groups, one value a byte, in order. The
// bytes are the first 12 of the register, or its last 12.
TARVIMO_KERNEL inline __m128i SplitSixBits(__m128i in, bool last12 = false) {
    in = _mm_shuffle_epi8(in, Table(last12 ? tables::kSplitLast12 : tables::kSplitFirst12));
    const __m128i hi =
        _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i lo =
        _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    return _mm_or_si128(hi, lo);
}

TARVIMO_KERNEL inline __m128i MimeChars(__m128i v) {
    __m128i index = _mm_subs_epu8(v, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), v);
    index = _mm_or_si128(index, _mm_and_si128(upper, _mm_set1_epi8(13)));
    return _mm_add_epi8(v, _mm_shuffle_epi8(Table(tables::kMimeCharShift), index));
}

TARVIMO_KERNEL inline __m128i UUChars(__m128i v) {
    // code 32 + v, but the grave accent for 0, so the text holds no blank
    const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    return _mm_add_epi8(_mm_add_epi8(v, _mm_set1_epi8(32)), _mm_and_si128(zero, _mm_set1_epi8(64)));
}

template <bool UU> TARVIMO_KERNEL inline __m128i Chars(__m128i v) {
    return UU ? UUChars(v) : MimeChars(v);
}

template <bool UU> TARVIMO_KERNEL inline void EncodeSixtyFor(const std::uint8_t* in, char* out) {
    for (std::size_t k = 0; k < 3; ++k) {
        const __m128i v = SplitSixBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12 * k)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), Chars<UU>(v));
    }
    // Bytes 33..44 (the register holds 29..44) give characters 44..59.
    const __m128i v = SplitSixBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 29)), true);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 44), Chars<UU>(v));
}

template <bool UU> TARVIMO_KERNEL inline bool DecodeSixtyFor(const char* in, std::uint8_t* out) {
    __m128i allValid = _mm_set1_epi8(-1);
    for (std::size_t k = 0; k < 3; ++k) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
        __m128i valid;
        const __m128i v = Values<UU>(c, valid);
        allValid = _mm_and_si128(allValid, valid);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12 * k), JoinSixBits(v));
    }
    // Characters 44..59 give bytes 33..44: exactly 12 bytes are stored.
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 44));
    __m128i valid;
    StoreTwelve(JoinSixBits(Values<UU>(c, valid)), out + 33);
    allValid = _mm_and_si128(allValid, valid);
    return _mm_movemask_epi8(allValid) == 0xFFFF;
}

#include "KernelShape.h"

} // namespace

KernelChoice Ssse3Choice() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    static const LineKernels kernels{"SSSE3", EncodeLines, DecodeRuns, DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr, usable ? "" : "this processor lacks SSSE3"};
}

#else

KernelChoice Ssse3Choice() {
    return {"SSSE3", nullptr, "this build targets no x86 processor"};
}

#endif

} // namespace tarvimo::codec
