#pragma once
// The text cut into lines out of one large read buffer, with the buffered bytes lent out to the
// line kernels. A line longer than the buffer comes in pieces.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "support/Stream.h"

namespace tarvimo::mail {

struct Line {
    std::string_view text;    // without its line end
    std::uint64_t number = 0; // 1-based
    bool head = true;         // a line starts with this piece
    bool whole = true;        // the line ends with this piece
    bool crlf = false;        // it ended in CR LF
    bool ended = false;       // a line end followed (false only for a piece, or the text's last line)
};

class LineSource {
public:
    LineSource(TStream& in, std::size_t bufferBytes);

    // The next line or piece of one; false at the end of the text.
    [[nodiscard]] bool Next(Line& line);
    // The bytes not yet taken, refilled first when fewer than `atLeast` are buffered and the text
    // has more.
    [[nodiscard]] std::string_view Buffered(std::size_t atLeast);
    // Takes `bytes` of the buffered bytes, holding `lines` whole lines.
    void Advance(std::size_t bytes, std::uint64_t lines);

private:
    // Moves what is left to the front and reads more; false when the text had no more.
    bool Fill();

    TStream& in_;
    // Left uninitialised: a reader is made per file, and zeroing a large buffer that a small
    // file never fills cost more than reading the file.
    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t scanned_ = 0; // bytes from pos_ on known to hold no line end
    std::uint64_t number_ = 0;
    bool eof_ = false;
    bool midLine_ = false;
};

} // namespace tarvimo::mail
