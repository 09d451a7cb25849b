/*
 * Turns the file layer's failure texts into plain causes by matching their wording, and passes on
 * unchanged a text it does not recognise.
 */
#include "ErrorWords.h"

#include <charconv>

#include "platform/Platform.h"

namespace tarvimo::cli {
namespace {

const std::string kIoError = "I/O error ";
const std::string kCannotCreate = "Cannot create file ";

} // namespace

std::string InWords(const std::string& reason, const std::string& path) {
    if (reason.starts_with(kIoError)) {
        long code = 0;
        const char* first = reason.data() + kIoError.size();
        const char* last = reason.data() + reason.size();
        const auto [end, ec] = std::from_chars(first, last, code);
        // The number must fill the rest of the text: "I/O error 36" gives 36, while "I/O error
        // 36x" falls through to the checks below.
        if (ec == std::errc() && end == last)
            return platform::ErrorInWords(code);
    }
    if (reason == "File access denied")
        return "permission denied";
    if (reason.starts_with(kCannotCreate)) {
        const std::string why = platform::WhyCannotCreate(path);
        return why.empty() ? "cannot be created" : "cannot be created: " + why;
    }
    return reason;
}

} // namespace tarvimo::cli
