// The portable line kernels, by table lookups, and the list of every set of kernels.
#include "Kernels.h"

#include <array>
#include <cstring>

#include "GroupTables.h"
#include "Tables.h"

namespace tarvimo::codec {
namespace {

#define TARVIMO_KERNEL

using PairTable = std::array<std::array<char, 2>, 4096>;

// Each 12-bit value indexes two characters, its high six bits giving the first.
constexpr PairTable MakePairs(std::string_view alphabet) {
    PairTable t{};
    for (unsigned v = 0; v < 4096; ++v)
        t[v] = {alphabet[v >> 6], alphabet[v & 63u]};
    return t;
}

constexpr PairTable kMimePairs = MakePairs(kMimeAlphabet);
constexpr PairTable kUUPairs = MakePairs(kUUAlphabet);

// Fifteen groups of three bytes, each split into two 12-bit lookups: 4D 61 6E gives indexes 4D6
// and 16E, which in the MIME table are "TW" and "Fu".
template <bool UU> void EncodeSixtyFor(const std::uint8_t* in, char* out) {
    const PairTable& pairs = UU ? kUUPairs : kMimePairs;
    for (std::size_t g = 0; g < 45; g += 3, out += 4) {
        const unsigned v = (unsigned{in[g]} << 16) | (unsigned{in[g + 1]} << 8) | in[g + 2];
        std::memcpy(out, pairs[v >> 12].data(), 2);
        std::memcpy(out + 2, pairs[v & 0xFFFu].data(), 2);
    }
}

template <bool UU> bool DecodeSixtyFor(const char* in, std::uint8_t* out) {
    return groups::Decode<UU>(in, 15, out);
}

// Four groups, the 16 characters a 76-character line has left after its run of 60.
template <bool UU> bool DecodeSixteenFor(const char* in, std::uint8_t* out) {
    return groups::Decode<UU>(in, 4, out);
}

#include "KernelShape.h"

} // namespace

KernelChoice PortableChoice() {
    // Static, because the returned choice points at it.
    static const LineKernels kernels{"Portable", EncodeLines, DecodeRuns, DecodeLines};
    return {kernels.name, &kernels, ""};
}

std::span<const KernelChoice> AllKernels() {
    // The order matters: BestKernels keeps the last supported entry, so wider sets must come
    // later.
    static const std::array<KernelChoice, 3> all = {PortableChoice(), Ssse3Choice(), Avx2Choice()};
    return all;
}

const LineKernels& BestKernels() {
    static const LineKernels& best = []() -> const LineKernels& {
        const LineKernels* widest = nullptr;
        for (const KernelChoice& k : AllKernels())
            if (k.Supported())
                widest = k.kernels;
        // Never null, since the portable entry always carries its kernels.
        return *widest;
    }();
    return best;
}

} // namespace tarvimo::codec
