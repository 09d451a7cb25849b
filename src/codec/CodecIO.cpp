/*
 * Carries bytes from a stream to encoded text: FillBlock gathers a block, MakeLine turns it into a
 * line, and WriteAll sends a buffer out. Both stream helpers turn a silent shortfall into
 * EInOutError, so callers need not compare counts.
 */
#include "CodecIO.h"

#include <string>

#include "../support/Exceptions.h"

namespace tarvimo::codec {

void WriteAll(TStream& stream, const void* buffer, std::size_t count) {
    const std::size_t written = stream.Write(buffer, count);
    if (written != count)
        throw EInOutError("Write error: " + std::to_string(written) + " of " + std::to_string(count) +
                          " bytes written");
}

void ThrowReadStalled(std::int64_t pos) {
    throw EInOutError("Read error: no data at position " + std::to_string(pos) +
                      " before the end of the stream");
}

void FillBlock(TStream& stream, std::uint8_t* block, std::size_t want, std::size_t& got) {
    got = 0;
    while (got < want && stream.Position() < stream.Size()) {
        const std::size_t n = stream.Read(block + got, want - got);
        if (n == 0)
            ThrowReadStalled(stream.Position());
        got += n;
    }
}

std::size_t MakeLine(const std::uint8_t* block, std::size_t n, const std::array<char, 64>& alphabet,
                     UUMethods method, char* out) {
    const auto ch = [&](unsigned v) { return alphabet[v & 63u]; };
    std::size_t k = 0;
    // Only uuCode starts a line with its length, written in the alphabet itself: 45 bytes give
    // alphabet[45].
    if (method == uuCode)
        out[k++] = ch(static_cast<unsigned>(n));
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned b1 = block[i], b2 = block[i + 1], b3 = block[i + 2];
        out[k++] = ch(b1 >> 2);
        out[k++] = ch(((b1 & 3u) << 4) | (b2 >> 4));
        out[k++] = ch(((b2 & 15u) << 2) | (b3 >> 6));
        out[k++] = ch(b3);
    }
    // One byte left over gives two characters and two give three, with the unused low bits zero;
    // uuBase64 alone pads to four. Four bytes in uuBase64 thus make 4 + 2 + 2 characters, 10 with
    // CR LF.
    if (n - i == 1) {
        const unsigned b1 = block[i];
        out[k++] = ch(b1 >> 2);
        out[k++] = ch((b1 & 3u) << 4);
        if (method == uuBase64) {
            out[k++] = '=';
            out[k++] = '=';
        }
    } else if (n - i == 2) {
        const unsigned b1 = block[i], b2 = block[i + 1];
        out[k++] = ch(b1 >> 2);
        out[k++] = ch(((b1 & 3u) << 4) | (b2 >> 4));
        out[k++] = ch((b2 & 15u) << 2);
        if (method == uuBase64)
            out[k++] = '=';
    }
    out[k++] = '\r';
    out[k++] = '\n';
    return k;
}

} // namespace tarvimo::codec
