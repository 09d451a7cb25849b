#pragma once
// Small tests on text lines the reader's pieces share.
#include <string_view>

namespace tarvimo::mail {

[[nodiscard]] inline std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

[[nodiscard]] inline bool IsBlank(std::string_view s) {
    return TrimRight(s).empty();
}

} // namespace tarvimo::mail
