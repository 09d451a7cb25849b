/*
 * Gathers decoded bytes in one fixed buffer, copied in by Write or placed directly through Room
 * and Commit, and passes them to the current stream when space runs out or Flush is called.
 */
#include "mail/Output.h"

#include <algorithm>
#include <cstring>

namespace tarvimo::mail {
namespace {

// What a line kernel may write past the bytes it reports.
constexpr std::size_t kSpill = 64;

} // namespace

Output::Output(std::size_t bytes)
    : capacity_(bytes), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(bytes + kSpill)) {}

void Output::Start(TStream* stream) {
    // Bytes of the previous part not flushed by now are lost.
    used_ = 0;
    stream_ = stream;
}

std::uint8_t* Output::Room(std::size_t bytes) {
    if (capacity_ - used_ < bytes) {
        Flush();
    }
    return buffer_.get() + used_;
}

void Output::Write(const char* bytes, std::size_t count) {
    while (count > 0) {
        if (used_ == capacity_) {
            Flush();
        }
        const std::size_t n = std::min(count, capacity_ - used_);
        std::memcpy(buffer_.get() + used_, bytes, n);
        used_ += n;
        bytes += n;
        count -= n;
    }
}

void Output::Flush() {
    // Without a stream the bytes are discarded, but the buffer still empties.
    if (used_ > 0 && stream_ != nullptr) {
        stream_->Write(buffer_.get(), used_);
    }
    used_ = 0;
}

} // namespace tarvimo::mail
