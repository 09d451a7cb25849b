#pragma once
// The two halves of the 1251 text model under the conversions of Cp1251.h: a 1251 text as
// code points and back, with the escape that carries what the table lacks.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvimo::cp1251 {

using CodePoints = std::vector<char32_t>;

inline constexpr char kEscape = '\x98';

struct Tail {
    char32_t cp = 0;
    std::size_t length = 0; // '{' to '}' inclusive
};

// The escape tail ('{', hex digits, '}') at seq[pos], if one is there.
template <typename Seq> [[nodiscard]] std::optional<Tail> TailAt(const Seq& seq, std::size_t pos) {
    constexpr std::size_t kMaxDigits = 6;
    if (pos >= seq.size() || seq[pos] != '{')
        return std::nullopt;
    char32_t cp = 0;
    std::size_t digits = 0;
    for (std::size_t i = pos + 1; i < seq.size() && digits <= kMaxDigits; ++i, ++digits) {
        const auto c =
            static_cast<char32_t>(static_cast<std::make_unsigned_t<typename Seq::value_type>>(seq[i]));
        if (c == '}') {
            if (digits == 0 || cp < 0x80 || cp > 0x10FFFF)
                return std::nullopt;
            return Tail{cp, digits + 2};
        }
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (!hex || (digits == 0 && c == '0') || digits == kMaxDigits)
            return std::nullopt;
        const char32_t v = c <= '9' ? c - '0' : c - 'A' + 10;
        cp = cp * 16 + v;
    }
    return std::nullopt;
}

// The code points a 1251 text stands for: a byte by the table, an escape as its code point.
[[nodiscard]] CodePoints Decode(std::string_view s);
// The 1251 text of the code points: a byte where the table has one, an escape otherwise.
[[nodiscard]] std::string Encode(const CodePoints& cps);

} // namespace tarvimo::cp1251
