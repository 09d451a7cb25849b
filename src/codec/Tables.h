#pragma once
// The two alphabets and the value tables that both decoding paths share.
#include <array>
#include <cstdint>
#include <string_view>

namespace tarvimo::codec {

inline constexpr std::string_view kUUAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
inline constexpr std::string_view kMimeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// MIME values for every byte: 0..63 for the alphabet, 64 for "=", 127 for the other
// characters from "+" to "z", and kNoEntry for bytes outside that range.
inline constexpr std::uint8_t kMimePad = 64;
inline constexpr std::uint8_t kMimeJunk = 127;
inline constexpr std::uint8_t kNoEntry = 255;

inline constexpr std::array<std::uint8_t, 256> kMimeValue = [] {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t)
        v = kNoEntry;
    for (int c = '+'; c <= 'z'; ++c)
        t[c] = kMimeJunk;
    for (std::size_t i = 0; i < kMimeAlphabet.size(); ++i)
        t[static_cast<unsigned char>(kMimeAlphabet[i])] = static_cast<std::uint8_t>(i);
    t['='] = kMimePad;
    return t;
}();

[[nodiscard]] inline constexpr std::uint8_t MimeValue(char c) {
    return kMimeValue[static_cast<unsigned char>(c)];
}
[[nodiscard]] inline constexpr bool IsMimeDigit(char c) {
    return MimeValue(c) < 64;
}

// A UU character's value: its code less 32, modulo 64. No byte is refused.
[[nodiscard]] inline constexpr std::uint8_t UUValue(char c) {
    return static_cast<std::uint8_t>((static_cast<unsigned char>(c) - 32u) & 63u);
}

} // namespace tarvimo::codec
