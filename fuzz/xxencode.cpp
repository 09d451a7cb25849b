// xxencode on any bytes: a line IsXXLine takes decodes without a word against it and gives
// exactly its count of bytes; DecodeXXLine writes nothing for a line it refuses and at most 63
// bytes for one it takes; and the reader, given the bytes after a begin line, ends, raises
// nothing, ends every part it begins and gives no more than the lines can hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../src/mail/MailReader.h"
#include "../src/mail/XxEncode.h"
#include "kit/FaultyStream.h"

namespace {

using namespace tarvimo;
using namespace tarvimo::mail;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_xxencode: %s\n", what);
    std::abort();
}

class Sink final : public PartSink {
public:
    std::size_t bytes = 0;
    bool open = false;
    TStream* Begin(const PartInfo&) override {
        if (open)
            Fail("Begin while a part is open");
        open = true;
        return &out_;
    }
    void End(const PartInfo&, const PartResult& result) override {
        if (!open)
            Fail("End without Begin");
        if (!result.complete && result.reason.empty())
            Fail("an incomplete part without a reason");
        open = false;
        bytes += out_.Bytes().size();
        out_ = TMemoryStream();
    }

private:
    TMemoryStream out_;
};

void CheckLine(std::string_view line) {
    TMemoryStream stream;
    Output out(4096);
    out.Start(&stream);
    const char* why = DecodeXXLine(line, out);
    out.Flush();
    const std::size_t written = stream.Bytes().size();
    if (why != nullptr && written != 0)
        Fail("a refused line wrote bytes");
    if (written > 63)
        Fail("more than 63 bytes from one line");
    if (IsXXLine(line) && (why != nullptr || written != static_cast<std::size_t>(XXValue(line[0]))))
        Fail("a line IsXXLine takes does not decode to its count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        CheckLine(text.substr(at, end - at));
        at = end + 1;
        ++lines;
    }
    const std::string whole = "begin 644 x.bin\n" + std::string(text);
    kit::FaultyStream in(whole);
    Sink sink;
    try {
        ReadFiles(in, sink, {false, 8192});
    } catch (...) {
        Fail("ReadFiles raised over memory streams");
    }
    if (sink.open)
        Fail("a part left open");
    if (sink.bytes > text.size() + 63 * lines)
        Fail("more bytes out than the lines can hold");
    return 0;
}
