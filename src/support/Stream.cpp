/*
 * Gives streams without a write buffer of their own the defaults for lending room, and implements
 * a memory stream whose reads and writes share one position.
 */
#include "Stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Exceptions.h"

namespace tarvimo {

std::span<std::uint8_t> TStream::WriteSpace(std::size_t) {
    return {};
}

void TStream::CommitSpace(std::size_t count) {
    // Only a stream that lent room can be handed bytes in it.
    if (count > 0)
        throw std::logic_error("CommitSpace without WriteSpace");
}

void TMemoryStream::SetPosition(std::int64_t pos) {
    if (pos < 0)
        throw EInOutError("Seek error: negative position");
    // A position past the end is accepted: Read then returns 0, and Write fills the gap with zero
    // bytes.
    pos_ = pos;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    const auto size = static_cast<std::int64_t>(data_.size());
    if (pos_ >= size || count == 0)
        return 0;
    const auto n =
        static_cast<std::size_t>(std::min<std::int64_t>(size - pos_, static_cast<std::int64_t>(count)));
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += static_cast<std::int64_t>(n);
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0)
        return 0;
    const auto at = static_cast<std::size_t>(pos_);
    // With 3 bytes held and the position at 5, writing 2 grows the data to 7 and leaves bytes 3
    // and 4 zero.
    if (data_.size() < at + count)
        data_.resize(at + count, '\0');
    std::memcpy(data_.data() + at, buffer, count);
    pos_ += static_cast<std::int64_t>(count);
    return count;
}

} // namespace tarvimo
