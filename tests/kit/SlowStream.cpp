/*
 * Serves reads from a string held in memory, at most piece_ bytes at a time, and refuses writes by
 * throwing EInOutError.
 */
#include "SlowStream.h"

#include <algorithm>
#include <cstring>

#include "support/Exceptions.h"

namespace tarvimo::kit {

std::size_t SlowStream::Read(void* buffer, std::size_t count) {
    ++reads;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (pos_ >= size || count == 0) {
        return 0;
    }
    if (beforeRead) {
        beforeRead(pos_);
    }
    // With 10 bytes, piece_ 4 and count 8, the reads give 4, 4, 2, then 0.
    const std::size_t n = std::min({count, piece_, static_cast<std::size_t>(size - pos_)});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += static_cast<std::int64_t>(n);
    return n;
}

std::size_t SlowStream::Write(const void*, std::size_t) {
    throw EInOutError("SlowStream is an input");
}

} // namespace tarvimo::kit
