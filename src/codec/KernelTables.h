#pragma once
// The byte tables of the vector kernels, one definition for every register width: each
// 128-bit lane uses the same sixteen entries.
#include <array>
#include <cstdint>

namespace tarvimo::codec::tables {

using Lane = std::array<std::int8_t, 16>;

// Byte orders that put each group's three bytes into two 16-bit words ready for splitting into
// four 6-bit values: of the lane's first 12 bytes, or (kSplitLast12) of its last 12.
inline constexpr Lane kSplitFirst12 = {1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10};
inline constexpr Lane kSplitLast12 = {5, 4, 6, 5, 8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14};

// MIME characters from values: what to add to a value, indexed by its class (0..25 -> 13 for
// "A", 26..51 -> 0 for "a", 52..61 -> 1..10 for "0", 62 -> 11, 63 -> 12).
inline constexpr Lane kMimeCharShift = {'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62,
                                        '/' - 63, 'A',      0,        0};

// MIME values from characters: a character's low and high nibble pick two bit sets that meet
// only for characters outside the alphabet.
inline constexpr Lane kMimeLoBits = {0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                     0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A};
inline constexpr Lane kMimeHiBits = {0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                     0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
// What to add to a character, by high nibble; "/" shares its nibble with "+" and takes the
// entry before.
inline constexpr Lane kMimeValueShift = {0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0};

// After joining four 6-bit values into the low 24 bits of each 32-bit word: the lane's twelve
// bytes in order at its front.
inline constexpr Lane kJoinOrder = {2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1};

} // namespace tarvimo::codec::tables
