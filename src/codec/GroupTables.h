#pragma once
// Groups of four characters decoded one at a time through value tables: the whole of the
// portable kernel's decoding, and the vector kernels' way with the few groups that end a line
// past its last run of 60 characters.
#include <array>
#include <cstddef>
#include <cstdint>

#include "Tables.h"

namespace tarvimo::codec::groups {

// Value tables pre-shifted to their place in a group's 24 bits; kBad marks a byte that does
// not belong in a well-formed line.
inline constexpr std::uint32_t kBad = 0x80000000u;
using ShiftTable = std::array<std::uint32_t, 256>;
struct GroupTables {
    ShiftTable t0, t1, t2, t3;
};

template <class ValueOf> constexpr GroupTables MakeTables(ValueOf valueOf) {
    GroupTables g{};
    for (unsigned c = 0; c < 256; ++c) {
        const int v = valueOf(static_cast<char>(c));
        if (v < 0) {
            g.t0[c] = g.t1[c] = g.t2[c] = g.t3[c] = kBad;
            continue;
        }
        const auto u = static_cast<std::uint32_t>(v);
        g.t0[c] = u << 18;
        g.t1[c] = u << 12;
        g.t2[c] = u << 6;
        g.t3[c] = u;
    }
    return g;
}

inline constexpr GroupTables kMime =
    MakeTables([](char c) { return IsMimeDigit(c) ? int{MimeValue(c)} : -1; });
inline constexpr GroupTables kUU = MakeTables([](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 96 ? int{UUValue(c)} : -1;
});

// `count` groups of four characters to three bytes each; false when a character is outside the
// alphabet (the bytes written are then meaningless).
template <bool UU> inline bool Decode(const char* in, std::size_t count, std::uint8_t* out) {
    const GroupTables& g = UU ? kUU : kMime;
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    std::uint32_t bad = 0;
    for (std::size_t k = 0; k < count; ++k, p += 4, out += 3) {
        const std::uint32_t x = g.t0[p[0]] | g.t1[p[1]] | g.t2[p[2]] | g.t3[p[3]];
        bad |= x;
        out[0] = static_cast<std::uint8_t>(x >> 16);
        out[1] = static_cast<std::uint8_t>(x >> 8);
        out[2] = static_cast<std::uint8_t>(x);
    }
    return (bad & kBad) == 0;
}

} // namespace tarvimo::codec::groups
