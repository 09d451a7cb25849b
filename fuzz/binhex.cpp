// BinHex on any bytes after its start line: the body ends and raises nothing; the header is
// announced at most once and before any byte of the data fork; no more bytes come out than the
// header's data length; a body that finishes without a word against it gave exactly that many;
// and feeding the same text in two pieces per line changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../src/mail/BinHex.h"

namespace {

using namespace tarvimo;
using namespace tarvimo::mail;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_binhex: %s\n", what);
    std::abort();
}

struct Outcome {
    std::string data;
    const char* why = nullptr;
    unsigned headers = 0;
    std::uint32_t dataLength = 0;
};

Outcome Decode(std::string_view text, bool split) {
    Outcome o;
    TMemoryStream before; // what comes out before the header: nothing should
    TMemoryStream stream;
    Output out(4096);
    out.Start(&before);
    BinHexBody body;
    const BinHexBody::HeaderReady ready = [&](const BinHexHeader& h) {
        if (++o.headers > 1)
            Fail("the header announced twice");
        out.Flush();
        if (!before.Bytes().empty())
            Fail("data fork bytes before the header");
        o.dataLength = h.dataLength;
        out.Start(&stream);
    };
    for (std::size_t at = 0; at <= text.size() && !body.Ended();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t cut = split && body.Started() ? line.size() / 2 : line.size();
        if (body.Feed(line.substr(0, cut), out, ready) == nullptr && cut < line.size())
            static_cast<void>(body.Feed(line.substr(cut), out, ready));
    }
    o.why = body.Finish();
    out.Flush();
    o.data = stream.Bytes();
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Decode(text, false);
    if (whole.data.size() > whole.dataLength)
        Fail("more bytes than the data fork's length");
    if (whole.why == nullptr && (whole.headers != 1 || whole.data.size() != whole.dataLength))
        Fail("a body without fault that did not give its data fork whole");
    const Outcome split = Decode(text, true);
    if (split.data != whole.data || (split.why == nullptr) != (whole.why == nullptr))
        Fail("cutting the lines in two changed the outcome");
    return 0;
}
