#pragma once
// What encode adds to the codec's text for other tools: the standard wrapper lines around it,
// Base64 lines of another width, LF line ends. The codec writes its usual lines (CR LF, 60 or 61
// characters) into this stream, which passes them on reshaped, appending only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codec/TextCodec.h"
#include "support/Stream.h"

namespace tarvimo::cli {

struct TextShape {
    UUMethods method = uuBase64;
    std::optional<std::string> name; // the wrapper lines' name (UTF-8); none: no wrapper lines
    std::optional<unsigned> wrap;    // Base64 characters a line, 0: one line; none: the codec's lines
    bool lf = false;
    // The codec's own text, byte for byte: nothing to reshape.
    [[nodiscard]] bool Plain() const { return !name && !wrap && !lf; }
};

class TextShaper final : public TStream {
public:
    TextShaper(TStream& out, const TextShape& shape);
    // Writes the opening line; the codec's text follows it.
    void Begin();
    // Ends the last line and writes the closing line.
    void End();

    // The codec sets the position back to the start when it ends: the text only ever grows.
    [[nodiscard]] std::int64_t Position() override { return Size(); }
    void SetPosition(std::int64_t) override {}
    [[nodiscard]] std::int64_t Size() override { return written_ + static_cast<std::int64_t>(len_); }
    [[nodiscard]] std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override;

private:
    void Put(char c) {
        if (len_ == sizeof buf_)
            Drain();
        buf_[len_++] = c;
    }
    void PutEol();
    void PutLine(const std::string& line);
    void Drain();

    TStream& out_;
    TextShape shape_;
    std::int64_t written_ = 0;
    unsigned column_ = 0;
    char buf_[64 * 1024];
    std::size_t len_ = 0;
};

} // namespace tarvimo::cli
