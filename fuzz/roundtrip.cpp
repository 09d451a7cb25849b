// Encode then Decode, both methods, on the plain path and the fast path with each set of line
// kernels this processor runs: the bytes come back exactly, with no report;
// the text is 7-bit lines of at most 60 characters and CR LF, the MIME text is the Base64 of
// the bytes once the line ends are taken out; the input is encoded from its first byte
// wherever its stream stood; and both paths write the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"

namespace {

constexpr const char* kName = "fuzz_roundtrip";

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                                  static_cast<unsigned char>(bytes[i + 2]));
        for (int shift : {18, 12, 6, 0})
            out += kAlphabet[(v >> shift) & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest != 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
        if (rest == 2)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Checks the line form and gives the text without its line ends.
std::string Unlined(const std::string& text) {
    std::string joined;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos || lf == start || text[lf - 1] != '\r')
            tarvimo::fuzz::Fail(kName, "a line that does not end in CR LF");
        const std::string_view line(text.data() + start, lf - 1 - start);
        if (line.size() > 61)
            tarvimo::fuzz::Fail(kName, "a line longer than a count character and 60 characters");
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
                tarvimo::fuzz::Fail(kName, "a blank, control or 8-bit character in the text");
        joined += line;
        start = lf + 1;
    }
    return joined;
}

std::string EncodeChecked(std::string_view bytes, tarvimo::UUMethods method, bool fast,
                          const tarvimo::codec::LineKernels* kernels) {
    using namespace tarvimo;
    // The stream stands away from its start: Encode still takes every byte.
    const std::int64_t start = static_cast<std::int64_t>(bytes.size() / 2);
    const fuzz::RunRecord rec =
        kit::RunEncode(bytes, {.method = method, .fast = fast, .kernels = kernels, .inputStart = start});
    if (!rec.error.empty())
        fuzz::Fail(kName, "Encode raised over a memory stream");
    if (fuzz::EventNames(rec) != std::vector<std::string>{"BeginEncode", "EndEncode"})
        fuzz::Fail(kName, "Encode events other than one begin and one end");
    if (rec.outputPosition != 0)
        fuzz::Fail(kName, "Encode did not set the output back to its start");
    const std::string joined = Unlined(rec.output);
    if (method == uuBase64 && joined != Base64(bytes))
        fuzz::Fail(kName, "the MIME text is not the Base64 of the bytes");
    if (method == uuCode &&
        (rec.output.size() < 3 || rec.output.compare(rec.output.size() - 3, 3, "`\r\n") != 0))
        fuzz::Fail(kName, "the UU text does not end with its closing line");
    return rec.output;
}

void CheckRoundTrip(std::string_view bytes, tarvimo::UUMethods method) {
    using namespace tarvimo;
    // The plain path first, then the fast path with each set of kernels this processor runs.
    static const std::vector<const codec::LineKernels*> paths = [] {
        std::vector<const codec::LineKernels*> p = fuzz::SupportedKernels();
        p.insert(p.begin(), nullptr);
        return p;
    }();
    const std::string plainText = EncodeChecked(bytes, method, false, nullptr);
    for (const codec::LineKernels* k : paths) {
        if (k != nullptr && EncodeChecked(bytes, method, true, k) != plainText)
            fuzz::Fail(kName, "the two paths encoded differently");
        const fuzz::RunRecord rec =
            kit::RunDecode(plainText, {.method = method, .fast = k != nullptr, .kernels = k});
        if (fuzz::EventNames(rec) != std::vector<std::string>{"BeginDecode", "EndDecode"})
            fuzz::Fail(kName, "decoding the encoder's text gave a report");
        if (rec.output != bytes)
            fuzz::Fail(kName, "the bytes did not come back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(bytes, tarvimo::uuBase64);
    CheckRoundTrip(bytes, tarvimo::uuCode);
    return 0;
}
