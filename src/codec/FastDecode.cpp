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

constexpr std::size_t kKernelSpill = 3; // what a line kernel may write past its last line

// The run of well-formed lines at the reader's front, decoded straight into the output buffer;
// gives how many.
std::size_t TakeShapedLines(codec::LineReader& r, codec::OutBuffer& out, bool uu,
                            const codec::LineKernels& kernels) {
    if (r.Avail() < codec::ShapedLineChars(uu))
        return 0;
    if (out.Room() < codec::kLineBytes + kKernelSpill)
        out.Flush();
    const std::size_t room = (out.Room() - kKernelSpill) / codec::kLineBytes;
    const std::size_t lines = kernels.decodeLines(r.Data(), r.Avail(), out.Tail(), room, uu);
    out.Commit(lines * codec::kLineBytes);
    r.Skip(lines * codec::ShapedLineChars(uu));
    return lines;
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
            if (TakeShapedLines(r, out, uu, kernels) == 0) {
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
