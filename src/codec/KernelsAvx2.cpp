// The line kernels with 256-bit byte shuffles, chosen at run time on processors that have
// them. A line is two steps of 24 bytes / 32 characters, the second overlapping the first by
// one group, so that no load or store reaches past the line. Each 128-bit lane does what one
// step of the 128-bit kernels does, with the same tables; only the joining of the two lanes'
// bytes is new.
#include "Kernels.h"

// mingw's 64-bit compilers do not align the stack for the 32-byte registers they spill, and
// such a spill faults: the 64-bit Windows build keeps to the 128-bit kernels. The 32-bit one
// aligns its stack where a function needs it (see cmake/Common.cmake).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) &&                                       \
    !(defined(_WIN32) && defined(__x86_64__))
#define TARVIMO_HAVE_AVX2 1
#include <immintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "GroupTables.h"
#include "KernelTables.h"

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_AVX2
namespace {

#define TARVIMO_KERNEL __attribute__((target("avx2")))

// The same sixteen entries in both lanes, built from the entries rather than loaded: a
// constant the compiler keeps in a register across a line loop.
TARVIMO_KERNEL inline __m256i Table(const tables::Lane& t) {
    return _mm256_setr_epi8(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12],
                            t[13], t[14], t[15], t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9],
                            t[10], t[11], t[12], t[13], t[14], t[15]);
}

TARVIMO_KERNEL inline __m256i Load2(const void* lo, const void* hi) {
    const __m128i a = _mm_loadu_si128(static_cast<const __m128i*>(lo));
    const __m128i b = _mm_loadu_si128(static_cast<const __m128i*>(hi));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// Each lane's 12 bytes to the sixteen 6-bit values of their four groups, one value a byte, in
// order. Lane 0's bytes are the first 12 of its half; lane 1's too, or with last12 its last 12.
TARVIMO_KERNEL inline __m256i SplitSixBits(__m256i in, bool last12) {
    const __m256i first = Table(tables::kSplitFirst12);
    const __m256i order = last12 ? _mm256_blend_epi32(first, Table(tables::kSplitLast12), 0xF0) : first;
    in = _mm256_shuffle_epi8(in, order);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00)),
                                          _mm256_set1_epi32(0x04000040));
    const __m256i lo = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0)),
                                          _mm256_set1_epi32(0x01000010));
    return _mm256_or_si256(hi, lo);
}

TARVIMO_KERNEL inline __m256i MimeChars(__m256i v) {
    __m256i index = _mm256_subs_epu8(v, _mm256_set1_epi8(51));
    const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), v);
    index = _mm256_or_si256(index, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
    return _mm256_add_epi8(v, _mm256_shuffle_epi8(Table(tables::kMimeCharShift), index));
}

TARVIMO_KERNEL inline __m256i UUChars(__m256i v) {
    // code 32 + v, but the grave accent for 0, so the text holds no blank
    const __m256i zero = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
    return _mm256_add_epi8(_mm256_add_epi8(v, _mm256_set1_epi8(32)),
                           _mm256_and_si256(zero, _mm256_set1_epi8(64)));
}

template <bool UU> TARVIMO_KERNEL inline __m256i Chars(__m256i v) {
    return UU ? UUChars(v) : MimeChars(v);
}

template <bool UU> TARVIMO_KERNEL inline void EncodeSixtyFor(const std::uint8_t* in, char* out) {
    // Bytes 0..23 give characters 0..31; bytes 21..44 (21..32, and 33..44 from a register
    // that holds 29..44) give characters 28..59.
    const __m256i first = SplitSixBits(Load2(in, in + 12), false);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Chars<UU>(first));
    const __m256i second = SplitSixBits(Load2(in + 21, in + 29), true);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 28), Chars<UU>(second));
}

// Thirty-two characters to their values; `valid` gets 0xFF for each one of the alphabet.
TARVIMO_KERNEL inline __m256i MimeValues(__m256i c, __m256i& valid) {
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(c, 4), _mm256_set1_epi8(0x0f));
    const __m256i loNibbles = _mm256_and_si256(c, _mm256_set1_epi8(0x0f));
    const __m256i loBits = _mm256_shuffle_epi8(Table(tables::kMimeLoBits), loNibbles);
    const __m256i hiBits = _mm256_shuffle_epi8(Table(tables::kMimeHiBits), hiNibbles);
    valid = _mm256_cmpeq_epi8(_mm256_and_si256(loBits, hiBits), _mm256_setzero_si256());
    const __m256i slash = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('/'));
    const __m256i shift =
        _mm256_shuffle_epi8(Table(tables::kMimeValueShift), _mm256_add_epi8(slash, hiNibbles));
    return _mm256_add_epi8(c, shift);
}

TARVIMO_KERNEL inline __m256i UUValues(__m256i c, __m256i& valid) {
    valid = _mm256_and_si256(_mm256_cmpgt_epi8(c, _mm256_set1_epi8(' ' - 1)),
                             _mm256_cmpgt_epi8(_mm256_set1_epi8('`' + 1), c));
    return _mm256_and_si256(_mm256_sub_epi8(c, _mm256_set1_epi8(32)), _mm256_set1_epi8(63));
}

template <bool UU> TARVIMO_KERNEL inline __m256i Values(__m256i c, __m256i& valid) {
    return UU ? UUValues(c, valid) : MimeValues(c, valid);
}

// Thirty-two 6-bit values to twenty-four bytes at the front of the result.
TARVIMO_KERNEL inline __m256i JoinSixBits(__m256i v) {
    const __m256i pairs = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i lanes = _mm256_shuffle_epi8(groups, Table(tables::kJoinOrder));
    return _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

template <bool UU> TARVIMO_KERNEL inline bool DecodeSixtyFor(const char* in, std::uint8_t* out) {
    __m256i validFirst;
    __m256i validSecond;
    const __m256i first =
        JoinSixBits(Values<UU>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), validFirst));
    const __m256i second =
        JoinSixBits(Values<UU>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 28)), validSecond));
    // Characters 0..31 give bytes 0..23 (and 8 meaningless ones after them, overwritten next);
    // characters 28..59 give bytes 21..44, stored exactly.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 21), _mm256_castsi256_si128(second));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 37), _mm256_extracti128_si256(second, 1));
    return _mm256_movemask_epi8(_mm256_and_si256(validFirst, validSecond)) == -1;
}

// The sixteen characters that end a 76-column line past its run of 60: half a register's work.
#include "Vector128.h"
using v128::DecodeSixteenFor;

#include "KernelShape.h"

} // namespace

KernelChoice Avx2Choice() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    static const LineKernels kernels{"AVX2", EncodeLines, DecodeRuns, DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr, usable ? "" : "this processor lacks AVX2"};
}

#else

KernelChoice Avx2Choice() {
#ifdef _WIN32
    return {"AVX2", nullptr, "the 64-bit Windows build keeps to 128-bit registers"};
#else
    return {"AVX2", nullptr, "this build targets no x86 processor"};
#endif
}

#endif

} // namespace tarvimo::codec
