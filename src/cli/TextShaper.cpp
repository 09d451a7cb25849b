/*
 * Reshapes the codec's text on its way to out_. Begin, the writes and End must come in that order;
 * all output passes through Put into one buffer, which Drain empties.
 */
#include "TextShaper.h"

namespace tarvimo::cli {

TextShaper::TextShaper(TStream& out, const TextShape& shape) : out_(out), shape_(shape) {}

void TextShaper::PutEol() {
    if (!shape_.lf)
        Put('\r');
    Put('\n');
}

void TextShaper::PutLine(const std::string& line) {
    for (const char c : line)
        Put(c);
    PutEol();
}

void TextShaper::Begin() {
    if (shape_.name)
        PutLine((shape_.method == uuCode ? "begin 644 " : "begin-base64 644 ") + *shape_.name);
}

void TextShaper::End() {
    // With a wrap of 0, column_ is just a flag that something was written, so the single long line
    // is ended here too.
    if (shape_.wrap && column_ > 0)
        PutEol();
    column_ = 0;
    if (shape_.name)
        PutLine(shape_.method == uuCode ? "end" : "====");
    Drain();
}

std::size_t TextShaper::Write(const void* buffer, std::size_t count) {
    const auto* p = static_cast<const char*>(buffer);
    for (std::size_t i = 0; i < count; ++i) {
        const char c = p[i];
        // Line ends hang on the LF alone, so a CR LF split between two calls does no harm.
        if (c == '\r')
            continue;
        if (c == '\n') {
            // Rewrapped text makes its own line ends.
            if (!shape_.wrap)
                PutEol();
            continue;
        }
        Put(c);
        // With a wrap of 4, "ABCDEF" becomes "ABCD", a line end and "EF", whose line End closes.
        if (shape_.wrap && *shape_.wrap != 0 && ++column_ == *shape_.wrap) {
            PutEol();
            column_ = 0;
        } else if (shape_.wrap && *shape_.wrap == 0) {
            column_ = 1;
        }
    }
    return count;
}

void TextShaper::Drain() {
    if (len_ == 0)
        return;
    const std::size_t n = len_;
    // Cleared before the write, so a chunk that failed is not sent again.
    len_ = 0;
    out_.Write(buf_, n);
    written_ += static_cast<std::int64_t>(n);
}

void TextShaper::Flush() {
    Drain();
    out_.Flush();
}

} // namespace tarvimo::cli
