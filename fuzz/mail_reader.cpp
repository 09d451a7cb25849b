// ReadFiles on any bytes: it ends and raises nothing over memory streams; every Begin has one
// End; a complete part names no damaged line and an incomplete one says why; no damaged line
// lies past the text; no name is invalid UTF-8; no line gives more than 63 bytes; and short
// reads change nothing: a run fed a few bytes per read finds the same parts with the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../src/mail/MailReader.h"
#include "../src/mail/Utf8.h"
#include "kit/FaultyStream.h"

namespace {

using namespace tarvimo;
using namespace tarvimo::mail;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_mail_reader: %s\n", what);
    std::abort();
}

struct Part {
    PartInfo info;
    PartResult result;
    std::string bytes;
};

class Sink final : public PartSink {
public:
    std::vector<Part> parts;
    bool open = false;

    TStream* Begin(const PartInfo& info) override
    {
        if (open)
            Fail("Begin while a part is open");
        open = true;
        parts.push_back({info, {}, {}});
        out_ = TMemoryStream();
        return &out_;
    }
    void End(const PartInfo& info, const PartResult& result) override
    {
        if (!open)
            Fail("End without Begin");
        open = false;
        parts.back().info = info;
        parts.back().result = result;
        parts.back().bytes = out_.Bytes();
    }

private:
    TMemoryStream out_;
};

std::vector<Part> Read(std::string_view text, bool strict, std::size_t buffer, std::size_t chunk)
{
    kit::FaultyStream in(text);
    in.chunk = chunk;
    Sink sink;
    try {
        ReadFiles(in, sink, {strict, buffer});
    } catch (...) {
        Fail("ReadFiles raised over memory streams");
    }
    if (sink.open)
        Fail("a part left open");
    return sink.parts;
}

void CheckParts(const std::vector<Part>& parts, std::string_view text)
{
    const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::size_t out = 0;
    bool binHex = false;
    for (const Part& p : parts) {
        binHex = binHex || p.info.encoding == Encoding::BinHex;
        if (p.result.complete && (p.result.badLine != 0 || !p.result.reason.empty()))
            Fail("a complete part with a damaged line or a reason");
        if (!p.result.complete && p.result.reason.empty())
            Fail("an incomplete part without a reason");
        if (p.result.badLine > lines || p.info.firstLine == 0 || p.info.firstLine > lines + 1)
            Fail("a line number past the text");
        if (!IsUtf8(p.info.name))
            Fail("a name that is not UTF-8");
        out += p.bytes.size();
    }
    // A UU line a mailer cut short is padded back: up to 63 bytes from a line of one character.
    // BinHex's run-length coding makes up to 254 bytes of three characters.
    if (out > (binHex ? 85 : 1) * text.size() + 63 * lines)
        Fail("more bytes out than the lines can hold");
}

bool Same(const std::vector<Part>& a, const std::vector<Part>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].bytes != b[i].bytes || a[i].info.name != b[i].info.name || a[i].info.mode != b[i].info.mode ||
            a[i].info.firstLine != b[i].info.firstLine || a[i].result.complete != b[i].result.complete ||
            a[i].result.badLine != b[i].result.badLine || a[i].result.reason != b[i].result.reason ||
            a[i].result.warnings != b[i].result.warnings)
            return false;
    }
    return true;
}

} // namespace

// The first byte: bit 0 strict, bits 1-3 the bytes per read of the second run (1-8).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool strict = (data[0] & 1) != 0;
    const std::size_t chunk = ((data[0] >> 1) & 7u) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::size_t kWhole = std::size_t{1} << 17; // more than any input: no line comes in pieces
    const std::vector<Part> whole = Read(text, strict, kWhole, 0);
    CheckParts(whole, text);
    if (!Same(whole, Read(text, strict, kWhole, chunk)))
        Fail("short reads changed what was found");
    // A small buffer: long lines come in pieces, so only the general rules hold.
    CheckParts(Read(text, strict, 64, chunk), text);
    return 0;
}
