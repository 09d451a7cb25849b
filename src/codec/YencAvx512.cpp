// The yEnc kernel with 512-bit steps, chosen at run time on processors that have AVX-512 with
// its byte instructions and byte compress (VBMI2). Lines of random data hold an escape every 64
// characters or so, so most steps hold one: compress takes such a step whole, where the
// narrower sets leave the vector loop for each.
#include <array>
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

#define TARVIMO_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt")))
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

// A set of characters as a table for vpermb, which looks at a character's low six bits only:
// each member sits at its low six bits, and every other entry holds a character whose low six
// bits differ from its index, so that a character is a member exactly where its lookup gives it
// back. Members must not share their low six bits.
template <class Members> constexpr std::array<char, 64> SetTable(const Members& members) {
    std::array<char, 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<char>(i ^ 32);
    for (const char c : members)
        table[static_cast<unsigned char>(c) & 63] = c;
    return table;
}
template <class Members> constexpr bool Distinct(const Members& members) {
    const std::array<char, 64> table = SetTable(members);
    for (const char c : members)
        if (table[static_cast<unsigned char>(c) & 63] != c)
            return false;
    return true;
}

constexpr char kEscapeEnders[] = {'=', '\r', '\n'}; // an escape before one of these is no whole step's
constexpr auto kPairFirsts = [] {
    std::array<char, std::size(kLeftLinePairs)> firsts{};
    for (std::size_t i = 0; i < firsts.size(); ++i)
        firsts[i] = kLeftLinePairs[i][0];
    return firsts;
}();
static_assert(Distinct(kLeftLineStarts) && Distinct(kEscapeEnders) && Distinct(kPairFirsts),
              "two members of a set share their low six bits");
constexpr std::array<char, 64> kStartTable = SetTable(kLeftLineStarts);
constexpr std::array<char, 64> kEscapeTable = SetTable(kEscapeEnders);
constexpr std::array<char, 64> kPairFirstTable = SetTable(kPairFirsts);
// Each pair's second character, at the low six bits of its first.
constexpr std::array<char, 64> kPairSecondTable = [] {
    std::array<char, 64> table{};
    for (const auto& pair : kLeftLinePairs)
        table[static_cast<unsigned char>(pair[0]) & 63] = pair[1];
    return table;
}();

// (The masked lookup: GCC 12 warns of the unmasked one's undefined source.)
TARVIMO_KERNEL inline __m512i Lookup(__m512i v, const std::array<char, 64>& table) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, v, _mm512_loadu_si512(table.data()));
}

// Bit k set where `where` has it and character k of `v` is in the set of `table`.
TARVIMO_KERNEL inline __mmask64 InSet(__mmask64 where, __m512i v, const std::array<char, 64>& table) {
    return _mm512_mask_cmpeq_epi8_mask(where, Lookup(v, table), v);
}

// A step is decoded whole when each escape has an ordinary character after it within the step (a
// run of '=' pairs up from its start; one before a line end is damaged) and no line starting in
// it is one the kernels stop before: a few table lookups instead of a compare per character.
TARVIMO_KERNEL inline yenc::StepMasks Classify(const char* in) {
    const __m512i v = Load(in);
    const __m512i next = Load(in + 1);
    const __m512i second = Load(in + 2);
    const __mmask64 eq = Is(v, '=');
    const __mmask64 lf = Is(v, '\n');
    const __mmask64 specials = eq | lf | Is(v, '\r');
    const __mmask64 pairs =
        _mm512_mask_cmpeq_epi8_mask(InSet(lf, next, kPairFirstTable), Lookup(next, kPairSecondTable), second);
    const __mmask64 stops = InSet(eq, next, kEscapeTable) | InSet(lf, next, kStartTable) | pairs | (eq >> 63);
    return {eq, lf, specials, stops == 0};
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
        return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi") != 0 &&
               __builtin_cpu_supports("avx512vbmi2") != 0;
    }();
    static const YencKernels kernels{"AVX512", DecodeLines};
    return {kernels.name, usable ? &kernels : nullptr,
            usable ? "" : "this processor lacks AVX-512 VBMI or VBMI2"};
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
