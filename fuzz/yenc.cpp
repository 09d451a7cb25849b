// yEnc on any bytes, two ways. The kernels: every set this processor has takes the same lines
// as the portable set, and the bytes they give are the plain decoder's for those lines. The
// reader: it ends and raises nothing; a complete yEnc part holds as many bytes as its =ybegin
// line's size= (a post of one part) and nothing in it is past the text; and short reads change
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../src/codec/Yenc.h"
#include "../src/mail/MailReader.h"
#include "../src/mail/YencKeywords.h"
#include "kit/FaultyStream.h"

namespace {

using namespace tarvimo;
using namespace tarvimo::mail;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_yenc: %s\n", what);
    std::abort();
}

// The plain decoder over each line of the first `chars` characters.
std::string PlainLines(std::string_view text, std::size_t chars) {
    std::string out;
    std::vector<std::uint8_t> room(chars);
    std::size_t start = 0;
    while (start < chars) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos || nl >= chars)
            Fail("the kernels took part of a line");
        bool escape = false;
        const std::size_t n = codec::DecodeYencPiece(text.substr(start, nl - start), room.data(), escape);
        if (escape)
            Fail("the kernels took a line that ends in an escape");
        out.append(reinterpret_cast<const char*>(room.data()), n);
        start = nl + 1;
    }
    return out;
}

void CheckKernels(std::string_view text) {
    const std::vector<char> in(text.begin(), text.end()); // exactly the text: a read past it trips ASan
    std::vector<std::uint8_t> out(text.size());
    const codec::YencTaken portable =
        codec::AllYencKernels().front().kernels->decodeLines(in.data(), in.size(), out.data());
    const std::string want = PlainLines(text, portable.chars);
    if (std::string_view(reinterpret_cast<const char*>(out.data()), portable.bytes) != want)
        Fail("the portable kernel differs from the plain decoder");
    for (const codec::YencKernelChoice& k : codec::AllYencKernels()) {
        if (!k.Supported())
            continue;
        std::vector<std::uint8_t> got(text.size());
        const codec::YencTaken t = k.kernels->decodeLines(in.data(), in.size(), got.data());
        if (t.chars != portable.chars || t.lines != portable.lines || t.bytes != portable.bytes ||
            std::string_view(reinterpret_cast<const char*>(got.data()), t.bytes) != want)
            Fail("a vector kernel differs from the portable one");
    }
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

    TStream* Begin(const PartInfo& info) override {
        if (open)
            Fail("Begin while a part is open");
        open = true;
        parts.push_back({info, {}, {}});
        out_ = TMemoryStream();
        return &out_;
    }
    void End(const PartInfo& info, const PartResult& result) override {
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

std::vector<Part> Read(std::string_view text, bool strict, std::size_t buffer, std::size_t chunk) {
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

std::string_view LineAt(std::string_view text, std::uint64_t number) {
    for (std::uint64_t n = 1; n < number; ++n) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos)
            return {};
        text.remove_prefix(nl + 1);
    }
    return text.substr(0, text.find('\n'));
}

void CheckYencParts(const std::vector<Part>& parts, std::string_view text) {
    for (const Part& p : parts) {
        if (p.info.encoding != Encoding::YEnc)
            continue;
        if (!p.result.complete) {
            if (p.result.reason.empty())
                Fail("an incomplete part without a reason");
            continue;
        }
        const auto begin = ParseYbegin(LineAt(text, p.info.firstLine));
        if (!begin)
            Fail("a yEnc part whose first line is no =ybegin");
        if (!begin->part && p.bytes.size() != begin->size)
            Fail("a complete post of one part whose size is not its size=");
        if (p.bytes.size() > text.size())
            Fail("more bytes than the text has characters");
    }
}

bool Same(const std::vector<Part>& a, const std::vector<Part>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].bytes != b[i].bytes || a[i].info.name != b[i].info.name ||
            a[i].info.firstLine != b[i].info.firstLine || a[i].result.complete != b[i].result.complete ||
            a[i].result.reason != b[i].result.reason)
            return false;
    }
    return true;
}

} // namespace

// The first byte: bit 0 strict, bits 1-3 the bytes per read of the second run (1-8).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool strict = (data[0] & 1) != 0;
    const std::size_t chunk = ((data[0] >> 1) & 7u) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckKernels(text);
    constexpr std::size_t kWhole = 8192; // more than any input: no line comes in pieces
    const std::vector<Part> whole = Read(text, strict, kWhole, 0);
    CheckYencParts(whole, text);
    if (!Same(whole, Read(text, strict, kWhole, chunk)))
        Fail("short reads changed what was found");
    Read(text, strict, 64, chunk); // long lines in pieces: it must end and raise nothing
    return 0;
}
