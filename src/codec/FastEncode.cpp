// Encoding in batches: many whole lines are read at once and made by the line kernels, in
// place in the output's buffers or written with one write. Lines break every 45 bytes from the start of the
// input, as on the plain path, however the reads deliver.
#include <algorithm>
#include <memory>
#include <span>

#include "BufferSize.h"
#include "CodecIO.h"
#include "Kernels.h"
#include "TextCodec.h"

namespace tarvimo {

void TTextCodec::EncodeFast() {
    TStream& in = *InputStream;
    const codec::LineKernels& kernels = ChosenKernels();
    const bool uu = Method == uuCode;
    // By default 2912 lines: 131 040 bytes read, up to 183 456 characters written at once.
    const std::size_t batchLines = codec::FastBufferBytes() / codec::kLineBytes;
    const std::size_t batchBytes = batchLines * codec::kLineBytes;
    const auto block = std::make_unique<std::uint8_t[]>(batchBytes);
    const auto text = std::make_unique<char[]>(batchLines * codec::kMaxLineChars);

    const std::size_t lineChars = (uu ? 1 : 0) + 60 + 2;

    // Writes the whole lines among the first n bytes, and the short last one when asked. Whole
    // lines are made in place in the output stream's own buffers where it lends them (a file
    // stream does), which spares a pass over every character; the rest go through `text`.
    const auto emit = [&](std::size_t n, bool withTail) {
        const std::size_t whole = n / codec::kLineBytes;
        std::size_t done = 0;
        while (done < whole) {
            const std::span<std::uint8_t> room = OutputStream->WriteSpace(lineChars);
            if (room.empty())
                break;
            const std::size_t lines = std::min(whole - done, room.size() / lineChars);
            (void)kernels.encodeLines(block.get() + done * codec::kLineBytes, lines,
                                      reinterpret_cast<char*>(room.data()), uu);
            OutputStream->CommitSpace(lines * lineChars);
            done += lines;
        }
        char* out = kernels.encodeLines(block.get() + done * codec::kLineBytes, whole - done, text.get(), uu);
        const std::size_t rest = n - whole * codec::kLineBytes;
        if (withTail && rest > 0)
            out += codec::MakeLine(block.get() + whole * codec::kLineBytes, rest, Alphabet, Method, out);
        if (out != text.get())
            codec::WriteAll(*OutputStream, text.get(), static_cast<std::size_t>(out - text.get()));
    };

    while (in.Position() < in.Size()) {
        std::size_t got = 0;
        try {
            codec::FillBlock(in, block.get(), batchBytes, got);
        } catch (...) {
            // The plain path has written every whole line read before the failure.
            emit(got, false);
            throw;
        }
        if (got == 0)
            break;
        emit(got, true);
    }
}

} // namespace tarvimo
