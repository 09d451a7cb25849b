/*
 * Builds display strings from values the caller passes in, keeping no state between calls.
 */
#include "Displays.h"

namespace tarvimo {

std::string SizeDisplay(std::int64_t bytes, const platform::NumberSeparators& separators) {
    if (bytes < 0) {
        return {};
    }
    const std::string digits = std::to_string(bytes / 1000);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: "1234" gets its separator before the 2, while "123"
        // gets none because i is 0.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += separators.thousands;
        }
        text += digits[i];
    }
    std::string decimals = std::to_string(bytes % 1000);
    // Without the padding 1005 bytes would read as 1.5 instead of 1.005.
    decimals.insert(0, 3 - decimals.size(), '0');
    return text + separators.decimal + decimals;
}

std::string DosNameDisplay(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    return platform::ShortPathName(path);
}

std::string ErrorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        message += '.';
    }
    return message;
}

} // namespace tarvimo
