// Encoding in batches: many whole lines are read at once, made through a table of character
// pairs and written with one write. Lines break every 45 bytes from the start of the input,
// as on the plain path, however the reads deliver.
#include <array>
#include <cstring>
#include <memory>

#include "CodecIO.h"
#include "TextCodec.h"

namespace tarvimo {

namespace {

constexpr std::size_t kBatchLines = 1456;
constexpr std::size_t kBatchBytes = kBatchLines * codec::kLineBytes;

// For every twelve-bit value, the two characters of its two six-bit halves.
using PairTable = std::array<std::array<char, 2>, 4096>;

PairTable MakePairs(const std::array<char, 64>& alphabet)
{
    PairTable t{};
    for (unsigned v = 0; v < 4096; ++v)
        t[v] = {alphabet[v >> 6], alphabet[v & 63u]};
    return t;
}

char* FullLine(const std::uint8_t* in, char* out, const PairTable& pairs, char count)
{
    if (count != 0)
        *out++ = count;
    for (std::size_t g = 0; g < codec::kLineBytes; g += 3, out += 4) {
        const unsigned v = (unsigned{in[g]} << 16) | (unsigned{in[g + 1]} << 8) | in[g + 2];
        std::memcpy(out, pairs[v >> 12].data(), 2);
        std::memcpy(out + 2, pairs[v & 0xFFFu].data(), 2);
    }
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

} // namespace

void TTextCodec::EncodeFast()
{
    TStream& in = *InputStream;
    const auto pairs = std::make_unique<PairTable>(MakePairs(Alphabet));
    const auto block = std::make_unique<std::uint8_t[]>(kBatchBytes);
    const auto text = std::make_unique<char[]>(kBatchLines * codec::kMaxLineChars);
    const char count = Method == uuCode ? SixBitsToChar(codec::kLineBytes) : '\0';

    // Writes the whole lines among the first n bytes, and the short last one when asked.
    const auto emit = [&](std::size_t n, bool withTail) {
        char* out = text.get();
        std::size_t i = 0;
        for (; i + codec::kLineBytes <= n; i += codec::kLineBytes)
            out = FullLine(block.get() + i, out, *pairs, count);
        if (withTail && i < n)
            out += codec::MakeLine(block.get() + i, n - i, Alphabet, Method, out);
        if (out != text.get())
            codec::WriteAll(*OutputStream, text.get(), static_cast<std::size_t>(out - text.get()));
    };

    while (in.Position() < in.Size()) {
        std::size_t got = 0;
        try {
            codec::FillBlock(in, block.get(), kBatchBytes, got);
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
