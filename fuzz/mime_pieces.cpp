// A MIME line taken in pieces decodes as the whole line: the same bytes, and the same verdict
// on whether decoding ends with it. The first input byte seeds where the reads end; the rest is
// the line as the reader sees it before its LF (a CR at its end is the one it drops).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../src/codec/LineRules.h"
#include "Harness.h"

namespace {

constexpr const char* kName = "fuzz_mime_pieces";

struct Result {
    std::string bytes;
    bool ends = false;
};

std::string_view WithoutCR(std::string_view s)
{
    if (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvimo;
    if (size < 1)
        return 0;
    const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);

    Result whole;
    whole.ends = codec::DecodeMimeLine(WithoutCR(raw), [&](std::uint8_t b) { whole.bytes += static_cast<char>(b); });

    Result pieces;
    const auto put = [&](std::uint8_t b) { pieces.bytes += static_cast<char>(b); };
    codec::MimeLine rules;
    std::string held;
    std::uint32_t state = data[0] * 2654435761u + 1;
    for (std::size_t from = 0; from < raw.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t step = 1 + (state >> 16) % 48;
        held.append(raw.substr(from, step));
        from += step;
        held.erase(0, rules.Feed(held, true, put));
    }
    (void)rules.Feed(WithoutCR(held), false, put);
    pieces.ends = rules.Ends();

    if (pieces.bytes != whole.bytes)
        fuzz::Fail(kName, "the pieces decoded to other bytes than the whole line");
    if (pieces.ends != whole.ends)
        fuzz::Fail(kName, "the pieces and the whole line disagree on whether decoding ends");
    return 0;
}
