/*
 * Passes each call on to an inner stream, applying the ordered faults on the way. Positions are
 * absolute in that inner stream, and the settings are read at every call, so a test may change
 * them midway. Lent room is written through Write on commit and so meets the write faults too.
 */
#include "FaultyStream.h"

#include <algorithm>
#include <stdexcept>

#include "support/Exceptions.h"

namespace tarvimo::kit {

FaultyStream::FaultyStream(std::string_view bytes) {
    auto memory = std::make_unique<TMemoryStream>(bytes);
    // The pointer is taken before ownership moves to inner_, for Bytes to reach the memory later.
    memory_ = memory.get();
    inner_ = std::move(memory);
}

FaultyStream::FaultyStream(std::unique_ptr<TStream> inner) : inner_(std::move(inner)) {}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
    if (readsBeforeStall == 0)
        return 0;
    if (readsBeforeStall > 0)
        --readsBeforeStall;
    if (readFailAt >= 0) {
        // With readFailAt 10, a read of 8 from position 6 gives 4 bytes and the next one raises.
        // At the end of the data nothing is raised.
        if (Position() >= readFailAt && Position() < Size())
            throw EInOutError(readError.empty() ? "Read fault at " + std::to_string(Position()) : readError);
        count = std::min<std::size_t>(
            count, static_cast<std::size_t>(std::max<std::int64_t>(readFailAt - Position(), 0)));
        if (count == 0)
            return inner_->Read(buffer, 0);
    }
    if (chunk != 0)
        count = std::min(count, chunk);
    return inner_->Read(buffer, count);
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
    if (writeFailAt >= 0 && Position() + static_cast<std::int64_t>(count) > writeFailAt) {
        // With writeFailAt 10, a write of 5 at position 8 stores 2 bytes and then raises.
        const auto fits = static_cast<std::size_t>(std::max<std::int64_t>(writeFailAt - Position(), 0));
        if (fits > 0)
            (void)inner_->Write(buffer, fits);
        throw EInOutError(writeError);
    }
    if (writeShortBy > 0)
        return inner_->Write(buffer, count - std::min(count, writeShortBy));
    return inner_->Write(buffer, count);
}

void FaultyStream::Flush() {
    ++flushes;
    if (flushFails)
        throw EInOutError(writeError);
    inner_->Flush();
}

std::span<std::uint8_t> FaultyStream::WriteSpace(std::size_t atLeast) {
    if (lendRoom == 0 || atLeast > lendRoom)
        return {};
    // With lendRoom 16 at position 20, 4 bytes are used and 12 remain; a request for 13 gets a
    // full block of 16 instead.
    const auto used = static_cast<std::size_t>(Position() % static_cast<std::int64_t>(lendRoom));
    lentSize_ = lendRoom - used >= atLeast ? lendRoom - used : lendRoom;
    lent_ = std::make_unique<std::uint8_t[]>(lentSize_);
    std::fill_n(lent_.get(), lentSize_, std::uint8_t{0xA5}); // what was never put there shows
    return {lent_.get(), lentSize_};
}

void FaultyStream::CommitSpace(std::size_t count) {
    if (count == 0)
        return;
    if (!lent_ || count > lentSize_)
        throw std::logic_error("CommitSpace past the room WriteSpace gave");
    // A second commit without a new WriteSpace finds no room and throws.
    const std::unique_ptr<std::uint8_t[]> bytes = std::move(lent_); // the room is gone with the commit
    (void)Write(bytes.get(), count);
}

const std::string& FaultyStream::Bytes() const {
    static const std::string none;
    return memory_ != nullptr ? memory_->Bytes() : none;
}

} // namespace tarvimo::kit
