// DecodeMime on any bytes, on both paths: it ends, raises nothing over a memory stream, reports
// nothing, calls each event once, and cannot make more bytes than it was given (a group gives
// at most one byte for each character of its line that it uses).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Harness.h"

namespace {

constexpr const char* kName = "fuzz_decode_mime";

void Check(std::string_view text, bool fast)
{
    using namespace tarvimo;
    const fuzz::RunRecord rec = kit::RunDecode(text, {.method = uuBase64, .fast = fast});
    if (!rec.error.empty())
        fuzz::Fail(kName, "Decode raised over a memory stream");
    if (fuzz::EventNames(rec) != std::vector<std::string>{"BeginDecode", "EndDecode"})
        fuzz::Fail(kName, "events other than one begin and one end, or a report");
    if (rec.output.size() > text.size())
        fuzz::Fail(kName, "more bytes out than characters in");
    if (rec.outputPosition != static_cast<std::int64_t>(rec.output.size()))
        fuzz::Fail(kName, "output not left after the last byte written");
    if (rec.inputPosition < 0 || rec.inputPosition > static_cast<std::int64_t>(text.size()))
        fuzz::Fail(kName, "input position outside the input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, false);
    Check(text, true);
    return 0;
}
