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

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_SSSE3
namespace {

#define TARVIMO_SSSE3 __attribute__((target("ssse3")))

// 12 bytes to the sixteen 6-bit values of their four groups, one value a byte, in order. The
// bytes are the first 12 of the register, or its last 12 with the other byte order.
TARVIMO_SSSE3 inline __m128i SplitSixBits(__m128i in, bool last12 = false) {
    in = last12 ? _mm_shuffle_epi8(in, _mm_set_epi8(14, 15, 13, 14, 11, 12, 10, 11, 8, 9, 7, 8, 5, 6, 4, 5))
                : _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
    const __m128i hi =
        _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i lo =
        _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    return _mm_or_si128(hi, lo);
}

TARVIMO_SSSE3 inline __m128i MimeChars(__m128i v) {
    // 0..25 -> 13 ("A"), 26..51 -> 0 ("a"), 52..61 -> 1..10 ("0"), 62 -> 11, 63 -> 12.
    __m128i index = _mm_subs_epu8(v, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), v);
    index = _mm_or_si128(index, _mm_and_si128(upper, _mm_set1_epi8(13)));
    const __m128i shift =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    return _mm_add_epi8(v, _mm_shuffle_epi8(shift, index));
}

TARVIMO_SSSE3 inline __m128i UUChars(__m128i v) {
    // code 32 + v, but the grave accent for 0, so the text holds no blank
    const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    return _mm_add_epi8(_mm_add_epi8(v, _mm_set1_epi8(32)), _mm_and_si128(zero, _mm_set1_epi8(64)));
}

template <bool UU> TARVIMO_SSSE3 inline __m128i Chars(__m128i v) {
    return UU ? UUChars(v) : MimeChars(v);
}

template <bool UU> TARVIMO_SSSE3 char* EncodeLinesFor(const std::uint8_t* in, std::size_t lines, char* out) {
    for (std::size_t l = 0; l < lines; ++l, in += 45) {
        if (UU)
            *out++ = 'M';
        for (std::size_t k = 0; k < 3; ++k) {
            const __m128i v = SplitSixBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12 * k)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), Chars<UU>(v));
        }
        // Bytes 33..44 (the register holds 29..44) give characters 44..59.
        const __m128i v = SplitSixBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 29)), true);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 44), Chars<UU>(v));
        out[60] = '\r';
        out[61] = '\n';
        out += 62;
    }
    return out;
}

TARVIMO_SSSE3 char* EncodeLinesSsse3(const std::uint8_t* in, std::size_t lines, char* out, bool uu) {
    return uu ? EncodeLinesFor<true>(in, lines, out) : EncodeLinesFor<false>(in, lines, out);
}

TARVIMO_SSSE3 inline __m128i InRange(__m128i c, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(hi + 1)), c));
}

// Sixteen characters to their values; `valid` gets 0xFF for each one of the alphabet. Each
// character's two nibbles pick two bit sets that meet only for characters outside it.
TARVIMO_SSSE3 inline __m128i MimeValues(__m128i c, __m128i& valid) {
    const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(c, 4), _mm_set1_epi8(0x0f));
    const __m128i loNibbles = _mm_and_si128(c, _mm_set1_epi8(0x0f));
    const __m128i loBits = _mm_shuffle_epi8(_mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                          0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A),
                                            loNibbles);
    const __m128i hiBits = _mm_shuffle_epi8(_mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                                          0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10),
                                            hiNibbles);
    valid = _mm_cmpeq_epi8(_mm_and_si128(loBits, hiBits), _mm_setzero_si128());
    // What to add, by high nibble; "/" shares its nibble with "+" and takes the entry before.
    const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    const __m128i shift =
        _mm_shuffle_epi8(_mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0),
                         _mm_add_epi8(slash, hiNibbles));
    return _mm_add_epi8(c, shift);
}

TARVIMO_SSSE3 inline __m128i UUValues(__m128i c, __m128i& valid) {
    valid = InRange(c, ' ', '`');
    return _mm_and_si128(_mm_sub_epi8(c, _mm_set1_epi8(32)), _mm_set1_epi8(63));
}

// Sixteen 6-bit values to twelve bytes at the front of the result.
TARVIMO_SSSE3 inline __m128i JoinSixBits(__m128i v) {
    const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    return _mm_shuffle_epi8(groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

template <bool UU> TARVIMO_SSSE3 inline __m128i Values(__m128i c, __m128i& valid) {
    return UU ? UUValues(c, valid) : MimeValues(c, valid);
}

template <bool UU> TARVIMO_SSSE3 inline bool DecodeSixtyFor(const char* in, std::uint8_t* out) {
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
    const __m128i bytes = JoinSixBits(Values<UU>(c, valid));
    allValid = _mm_and_si128(allValid, valid);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 33), bytes);
    const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out + 41, &tail, 4);
    return _mm_movemask_epi8(allValid) == 0xFFFF;
}

TARVIMO_SSSE3 bool DecodeSixtySsse3(const char* in, std::uint8_t* out, bool uu) {
    return uu ? DecodeSixtyFor<true>(in, out) : DecodeSixtyFor<false>(in, out);
}

template <bool UU>
TARVIMO_SSSE3 std::size_t DecodeLinesFor(const char* in, std::size_t avail, std::uint8_t* out,
                                         std::size_t maxLines) {
    constexpr std::size_t shape = ShapedLineChars(UU);
    const std::size_t lines = avail / shape < maxLines ? avail / shape : maxLines;
    for (std::size_t l = 0; l < lines; ++l, in += shape, out += 45) {
        if (!HasLineFrame(in, UU) || !DecodeSixtyFor<UU>(UU ? in + 1 : in, out))
            return l;
    }
    return lines;
}

TARVIMO_SSSE3 std::size_t DecodeLinesSsse3(const char* in, std::size_t avail, std::uint8_t* out,
                                           std::size_t maxLines, bool uu) {
    return uu ? DecodeLinesFor<true>(in, avail, out, maxLines)
              : DecodeLinesFor<false>(in, avail, out, maxLines);
}

} // namespace

const LineKernels* VectorKernels() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    static const LineKernels kernels{"ssse3", EncodeLinesSsse3, DecodeSixtySsse3, DecodeLinesSsse3};
    return usable ? &kernels : nullptr;
}

#else

const LineKernels* VectorKernels() {
    return nullptr;
}

#endif

} // namespace tarvimo::codec
