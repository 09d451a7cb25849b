// Encoding in batches: many whole lines are read at once, made by the line kernels and
// written with one write. Lines break every 45 bytes from the start of the input, as on the
// plain path, however the reads deliver.
#include <memory>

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

    // Writes the whole lines among the first n bytes, and the short last one when asked.
    const auto emit = [&](std::size_t n, bool withTail) {
        const std::size_t whole = n / codec::kLineBytes;
        char* out = kernels.encodeLines(block.get(), whole, text.get(), uu);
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
