// DecodeUU on any bytes, on both paths: it ends, always at the end of the input (a zero count
// does not stop it), raises nothing over a memory stream, reports only " No end line.", and
// gives at most 63 bytes for each line it reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../src/codec/CodecText.h"
#include "Harness.h"

namespace {

constexpr const char* kName = "fuzz_decode_uu";

void Check(std::string_view text, bool fast)
{
    using namespace tarvimo;
    const fuzz::RunRecord rec = kit::RunDecode(text, {.method = uuCode, .fast = fast});
    if (!rec.error.empty())
        fuzz::Fail(kName, "Decode raised over a memory stream");
    const std::vector<std::string> events = fuzz::EventNames(rec);
    if (events.size() < 2 || events.front() != "BeginDecode" || events.back() != "EndDecode")
        fuzz::Fail(kName, "a run without one begin and one end event");
    const std::string report = std::string("Report[") + CodecText::NoEndLine + "]";
    if (!std::all_of(events.begin() + 1, events.end() - 1, [&](const auto& e) { return e == report; }))
        fuzz::Fail(kName, "an event or report other than \" No end line.\" inside the run");
    if (rec.inputPosition != static_cast<std::int64_t>(text.size()))
        fuzz::Fail(kName, "decoding stopped before the end of the input");
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (rec.output.size() > 63 * lines)
        fuzz::Fail(kName, "more than 63 bytes for a line");
    if (rec.outputPosition != static_cast<std::int64_t>(rec.output.size()))
        fuzz::Fail(kName, "output not left after the last byte written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, false);
    Check(text, true);
    return 0;
}
