// Decoding sixteen characters to twelve bytes in 128-bit registers: the whole of the 128-bit
// kernels' decoding, and the wider kernels' step for the sixteen characters that end a line past
// its last run of 60 (76 columns). A kernel file includes this inside its own unnamed namespace
// after defining TARVIMO_KERNEL, so that the steps are compiled for its instruction set (SSSE3
// or the VEX forms of AVX2), having included <immintrin.h>, <cstdint>, <cstring> and
// KernelTables.h.
// Deliberately without an include guard: every kernel file gets its own copy.

namespace v128 {

// Built from the entries rather than loaded: a constant the compiler keeps in a register across
// a line loop, where a load from the table would be repeated after every store of bytes.
TARVIMO_KERNEL inline __m128i Table(const tables::Lane& t) {
    return _mm_setr_epi8(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12],
                         t[13], t[14], t[15]);
}

// Sixteen characters to their values; `valid` gets 0xFF for each one of the alphabet.
TARVIMO_KERNEL inline __m128i MimeValues(__m128i c, __m128i& valid) {
    const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(c, 4), _mm_set1_epi8(0x0f));
    const __m128i loNibbles = _mm_and_si128(c, _mm_set1_epi8(0x0f));
    const __m128i loBits = _mm_shuffle_epi8(Table(tables::kMimeLoBits), loNibbles);
    const __m128i hiBits = _mm_shuffle_epi8(Table(tables::kMimeHiBits), hiNibbles);
    valid = _mm_cmpeq_epi8(_mm_and_si128(loBits, hiBits), _mm_setzero_si128());
    const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    const __m128i shift = _mm_shuffle_epi8(Table(tables::kMimeValueShift), _mm_add_epi8(slash, hiNibbles));
    return _mm_add_epi8(c, shift);
}

TARVIMO_KERNEL inline __m128i UUValues(__m128i c, __m128i& valid) {
    valid =
        _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(' ' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('`' + 1), c));
    return _mm_and_si128(_mm_sub_epi8(c, _mm_set1_epi8(32)), _mm_set1_epi8(63));
}

template <bool UU> TARVIMO_KERNEL inline __m128i Values(__m128i c, __m128i& valid) {
    return UU ? UUValues(c, valid) : MimeValues(c, valid);
}

// Sixteen 6-bit values to twelve bytes at the front of the result.
TARVIMO_KERNEL inline __m128i JoinSixBits(__m128i v) {
    const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    return _mm_shuffle_epi8(groups, Table(tables::kJoinOrder));
}

// Exactly the first twelve bytes of `bytes`: what lies past them belongs to the next line.
TARVIMO_KERNEL inline void StoreTwelve(__m128i bytes, std::uint8_t* out) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out + 8, &tail, 4);
}

// Sixteen characters to twelve bytes, exactly twelve written; false when one is outside the
// alphabet.
template <bool UU> TARVIMO_KERNEL inline bool DecodeSixteenFor(const char* in, std::uint8_t* out) {
    __m128i valid;
    StoreTwelve(JoinSixBits(Values<UU>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), valid)), out);
    return _mm_movemask_epi8(valid) == 0xFFFF;
}

} // namespace v128
