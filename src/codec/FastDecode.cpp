// Decoding of whole lines of the encoder's own shape by table lookups, straight out of large
// reads into a large output buffer. Every other line goes through the same line rules as the
// plain path, so both give the same bytes, reports and final position.
#include <cstdint>
#include <string_view>

#include "CodecText.h"
#include "FastIO.h"
#include "Kernels.h"
#include "LineRules.h"
#include "TextCodec.h"

namespace tarvimo {

namespace {

constexpr std::size_t kMimeShape = 60 + 2;   // 60 characters, CR LF
constexpr std::size_t kUUShape = 1 + 60 + 2; // "M", 60 characters, CR LF
constexpr std::size_t kKernelSpill = 48;     // what a line kernel may write

// One well-formed line at the reader's front, decoded straight into the output buffer.
[[nodiscard]] bool TakeShapedLine(codec::LineReader& r, codec::OutBuffer& out, bool uu,
                                  const codec::LineKernels& kernels) {
    const std::size_t shape = uu ? kUUShape : kMimeShape;
    if (r.Avail() < shape)
        return false;
    const char* p = r.Data();
    if (p[shape - 2] != '\r' || p[shape - 1] != '\n' || (uu && p[0] != 'M'))
        return false;
    if (out.Room() < kKernelSpill)
        out.Flush();
    if (!kernels.decodeSixty(uu ? p + 1 : p, out.Tail(), uu))
        return false;
    out.Commit(codec::kLineBytes);
    r.Skip(shape);
    return true;
}

} // namespace

void TTextCodec::DecodeFast() {
    TStream& in = *InputStream;
    const bool uu = Method == uuCode;
    const codec::LineKernels& kernels = codec::BestKernels();
    codec::LineReader r(in);
    codec::OutBuffer out(*OutputStream);
    const auto put = [&out](std::uint8_t b) { out.Put(b); };
    try {
        for (;;) {
            if (!TakeShapedLine(r, out, uu, kernels)) {
                std::string_view line;
                if (r.NextLine(line) == 0) {
                    if (r.Pos() < in.Size())
                        codec::ThrowReadStalled(r.Pos());
                    break;
                }
                if (!uu) {
                    if (codec::DecodeMimeLine(line, put))
                        break;
                } else if (codec::DecodeUULine(line, put) == codec::UULineKind::ZeroCount) {
                    std::string_view next;
                    (void)r.NextLine(next);
                    if (next != codec::kEndLine) {
                        // The handler sees the streams as the plain path leaves them here.
                        out.Flush();
                        r.Sync();
                        Report(CodecText::NoEndLine);
                    }
                }
            }
            if (r.AtEnd())
                break;
        }
        out.Flush();
    } catch (...) {
        // The plain path writes every byte as it goes: what was decoded before a read failed
        // belongs in the output. A failed write is not tried twice.
        if (!out.Failed())
            out.Flush();
        throw;
    }
    in.SetPosition(r.Pos());
}

} // namespace tarvimo
