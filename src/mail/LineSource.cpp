#include "mail/LineSource.h"

#include <algorithm>
#include <cstring>

namespace tarvimo::mail {

LineSource::LineSource(TStream& in, std::size_t bufferBytes)
    : in_(in), size_(std::max<std::size_t>(bufferBytes, 16)),
      buffer_(std::make_unique_for_overwrite<char[]>(size_)) {}

bool LineSource::Fill() {
    if (eof_) {
        return false;
    }
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == size_) {
        return false;
    }
    const std::size_t got = in_.Read(buffer_.get() + end_, size_ - end_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineSource::Next(Line& line) {
    for (;;) {
        const char* begin = buffer_.get() + pos_;
        // Bytes before scanned_ were searched already: short reads cost no second search.
        const auto* newline =
            static_cast<const char*>(std::memchr(begin + scanned_, '\n', end_ - pos_ - scanned_));
        std::size_t length = 0;
        bool whole = true;
        if (newline != nullptr) {
            length = static_cast<std::size_t>(newline - begin);
        } else if (scanned_ = end_ - pos_; Fill()) {
            continue;
        } else if (pos_ == end_) {
            return false;
        } else {
            begin = buffer_.get() + pos_; // Fill may have moved the bytes to the front
            length = end_ - pos_;
            // Full buffer without a line end: hand out a piece, keeping a CR that may be half
            // of the line end for the next one.
            whole = eof_;
            if (!whole && length > 1 && begin[length - 1] == '\r') {
                --length;
            }
        }
        const bool crlf = newline != nullptr && length > 0 && begin[length - 1] == '\r';
        line.text = std::string_view(begin, crlf ? length - 1 : length);
        line.head = !midLine_;
        line.whole = whole;
        line.crlf = crlf;
        line.ended = newline != nullptr;
        if (line.head) {
            ++number_;
        }
        line.number = number_;
        midLine_ = !whole;
        pos_ += length + (newline != nullptr ? 1 : 0);
        scanned_ = 0;
        return true;
    }
}

std::string_view LineSource::Buffered(std::size_t atLeast) {
    while (end_ - pos_ < atLeast && Fill()) {
    }
    return {buffer_.get() + pos_, end_ - pos_};
}

void LineSource::Advance(std::size_t bytes, std::uint64_t lines) {
    pos_ += bytes;
    scanned_ = 0;
    number_ += lines;
}

} // namespace tarvimo::mail
