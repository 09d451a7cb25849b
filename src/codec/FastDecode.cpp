// Decoding of runs of whole lines in the layouts writers use, by the line kernels, straight
// out of large reads into a large output buffer. Every other line goes through the same line rules as the
// plain path, so both give the same bytes, reports and final position.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "CodecText.h"
#include "FastIO.h"
#include "Kernels.h"
#include "LineRules.h"
#include "TextCodec.h"

namespace tarvimo {

namespace {

constexpr std::size_t kKernelSpill = 3; // what a line kernel may write past its last line

// The run of lines the kernels take whole at the reader's front (of the encoder's layout or
// another writer's, see KernelShapeOf), decoded straight into the output buffer; gives how many.
std::size_t TakeShapedLines(codec::LineReader& r, codec::OutBuffer& out, bool uu,
                            const codec::LineKernels& kernels) {
    const std::optional<codec::LineShape> shape = codec::KernelShapeOf({r.Data(), r.Avail()}, uu);
    if (!shape)
        return 0;
    out.MakeRoom(shape->Bytes() + kKernelSpill);
    const std::size_t room = (out.Room() - kKernelSpill) / shape->Bytes();
    const std::size_t lines = kernels.decodeLines(r.Data(), r.Avail(), out.Tail(), room, *shape);
    out.Commit(lines * shape->Bytes());
    r.Skip(lines * shape->Length());
    return lines;
}

// Where the MIME line rules put their bytes: one at a time, or 45 from each run of 60 alphabet
// characters by the line kernel (Base64 lines of other lengths, and text without line breaks).
struct MimeSink {
    codec::OutBuffer& out;
    const codec::LineKernels& kernels;

    void operator()(std::uint8_t b) const { out.Put(b); }
    // Up to `runs` runs of 60 characters, as many as the output buffer holds; gives how many
    // it took. It stops before a run with a character outside the alphabet.
    [[nodiscard]] std::size_t Runs(const char* chars, std::size_t runs) const {
        out.MakeRoom(codec::kLineBytes + kKernelSpill);
        const std::size_t fit = (out.Room() - kKernelSpill) / codec::kLineBytes;
        const std::size_t taken = kernels.decodeRuns(chars, std::min(runs, fit), out.Tail(), false);
        out.Commit(taken * codec::kLineBytes);
        return taken;
    }
};

// The next line that does not have the encoder's shape; false when nothing is left. A stream
// that gives nothing below its size is failing, and the plain reader would raise: so do we.
template <class Spill>
bool NextLine(codec::LineReader& r, TStream& in, std::string_view& line, Spill&& spill) {
    if (r.NextLine(line, spill) != 0)
        return true;
    if (r.Pos() < in.Size())
        codec::ThrowReadStalled(r.Pos());
    return false;
}

} // namespace

void TTextCodec::DecodeFast() {
    TStream& in = *InputStream;
    const bool uu = Method == uuCode;
    const codec::LineKernels& kernels = ChosenKernels();
    codec::LineReader r(in);
    codec::OutBuffer out(*OutputStream);
    const auto put = [&out](std::uint8_t b) { out.Put(b); };
    const MimeSink sink{out, kernels};
    // One line by the MIME rules; false when decoding ends with it or nothing is left.
    const auto takeMimeLine = [&] {
        codec::MimeLine rules;
        std::string_view line;
        if (!NextLine(r, in, line, [&](std::string_view held) { return rules.Feed(held, true, sink); }))
            return false;
        (void)rules.Feed(line, false, sink);
        return !rules.Ends();
    };
    // One line by the UU rules, and after a line of count 0 the one that should say "end";
    // false when nothing is left.
    const auto takeUULine = [&] {
        codec::UULine head;
        std::string_view line;
        if (!NextLine(r, in, line, [&head](std::string_view held) { return head.Feed(held); }))
            return false;
        if (codec::DecodeUULine(head.Line(line), put) != codec::UULineKind::ZeroCount)
            return true;
        codec::UULine next;
        (void)r.NextLine(line, [&next](std::string_view held) { return next.Feed(held); });
        if (next.Line(line) != codec::kEndLine) {
            // The handler sees the streams as the plain path leaves them here.
            out.Flush();
            r.Sync();
            Report(CodecText::NoEndLine);
        }
        return true;
    };
    try {
        for (;;) {
            if (TakeShapedLines(r, out, uu, kernels) == 0 && !(uu ? takeUULine() : takeMimeLine()))
                break;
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
