// CRC-32 by carry-less multiplication: 64 bytes a step folded into four 128-bit lanes (256 bytes
// a step in four 512-bit registers where the processor has VPCLMULQDQ), then folded to one and
// reduced (Barrett) to the 32-bit remainder. Chosen at run time on
// processors with PCLMULQDQ and SSE4.1; the constants are powers of x modulo the reflected
// polynomial 0xEDB88320.
#include "codec/Crc32Clmul.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TARVIMO_HAVE_CLMUL 1
#include <immintrin.h>
#endif
// 512-bit registers: as with the yEnc kernel, not in the Windows builds, whose compilers spill
// them to a stack they do not align.
#if defined(TARVIMO_HAVE_CLMUL) && defined(__x86_64__) && !defined(_WIN32)
#define TARVIMO_HAVE_WIDE_CLMUL 1
#endif

namespace tarvimo::codec {

#ifdef TARVIMO_HAVE_CLMUL

namespace {

#define TARVIMO_CLMUL __attribute__((target("pclmul,sse4.1")))

TARVIMO_CLMUL inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x times the fold constant, added to the next 16 bytes.
TARVIMO_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

#ifdef TARVIMO_HAVE_WIDE_CLMUL

#define TARVIMO_WIDE_CLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))

bool WideSupported() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("vpclmulqdq") != 0;
    }();
    return usable;
}

TARVIMO_WIDE_CLMUL inline __m512i Fold(__m512i x, __m512i k, __m512i next) {
    const __m512i lo = _mm512_clmulepi64_epi128(x, k, 0x00);
    const __m512i hi = _mm512_clmulepi64_epi128(x, k, 0x11);
    return _mm512_ternarylogic_epi64(lo, hi, next, 0x96); // lo ^ hi ^ next
}

struct Lanes {
    __m128i x1, x2, x3, x4;
};

// The four 128-bit lanes of the 64-byte loop, reached 256 bytes a step in four 512-bit
// registers (each lane folded by 2048 bits), which are then folded into one by 512 bits. Takes
// every whole 64 bytes; `bytes` is at least 256.
TARVIMO_WIDE_CLMUL Lanes FoldWide(std::uint32_t state, const std::uint8_t*& p, std::size_t& bytes) {
    const __m512i by256 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a,
                                           0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a);
    const __m512i by64 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4,
                                          0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
    const __m512i start =
        _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(static_cast<int>(state)), 0);
    __m512i x1 = _mm512_xor_si512(_mm512_loadu_si512(p), start);
    __m512i x2 = _mm512_loadu_si512(p + 64);
    __m512i x3 = _mm512_loadu_si512(p + 128);
    __m512i x4 = _mm512_loadu_si512(p + 192);
    p += 256;
    bytes -= 256;
    for (; bytes >= 256; bytes -= 256, p += 256) {
        x1 = Fold(x1, by256, _mm512_loadu_si512(p));
        x2 = Fold(x2, by256, _mm512_loadu_si512(p + 64));
        x3 = Fold(x3, by256, _mm512_loadu_si512(p + 128));
        x4 = Fold(x4, by256, _mm512_loadu_si512(p + 192));
    }
    x1 = Fold(x1, by64, x2);
    x1 = Fold(x1, by64, x3);
    x1 = Fold(x1, by64, x4);
    for (; bytes >= 64; bytes -= 64, p += 64)
        x1 = Fold(x1, by64, _mm512_loadu_si512(p));
    // Through memory: GCC 12's lane extraction warns of an uninitialised operand of its own.
    alignas(64) __m128i lanes[4];
    _mm512_store_si512(lanes, x1);
    return {lanes[0], lanes[1], lanes[2], lanes[3]};
}

#endif

} // namespace

bool ClmulSupported() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("sse4.1") != 0;
    }();
    return usable;
}

TARVIMO_CLMUL std::uint32_t Crc32ClmulState(std::uint32_t state, const std::uint8_t* p, std::size_t bytes) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1, x2, x3, x4;
#ifdef TARVIMO_HAVE_WIDE_CLMUL
    if (bytes >= 256 && WideSupported()) {
        const Lanes lanes = FoldWide(state, p, bytes);
        x1 = lanes.x1;
        x2 = lanes.x2;
        x3 = lanes.x3;
        x4 = lanes.x4;
    } else
#endif
    {
        x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
        x2 = Load(p + 16);
        x3 = Load(p + 32);
        x4 = Load(p + 48);
        p += 64;
        bytes -= 64;
        for (; bytes >= 64; bytes -= 64, p += 64) {
            x1 = Fold(x1, k1k2, Load(p));
            x2 = Fold(x2, k1k2, Load(p + 16));
            x3 = Fold(x3, k1k2, Load(p + 32));
            x4 = Fold(x4, k1k2, Load(p + 48));
        }
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; bytes >= 16; bytes -= 16, p += 16)
        x1 = Fold(x1, k3k4, Load(p));

    // 128 bits to 64, then to the 32-bit remainder.
    __m128i x = _mm_xor_si128(_mm_clmulepi64_si128(x1, k3k4, 0x10), _mm_srli_si128(x1, 8));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00), _mm_srli_si128(x, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

#else

bool ClmulSupported() {
    return false;
}

std::uint32_t Crc32ClmulState(std::uint32_t state, const std::uint8_t*, std::size_t) {
    return state;
}

#endif

} // namespace tarvimo::codec
