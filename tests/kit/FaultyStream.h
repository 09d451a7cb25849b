#pragma once
// A stream with faults to order, over memory or over another stream: reads that deliver at
// most `chunk` bytes (as pipes do), reads that raise from a position on or stall, and writes
// that store what fits below a position and then raise, as a full disk does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/Stream.h"

namespace tarvimo::kit {

class FaultyStream final : public TStream {
public:
    // Over memory holding `bytes`.
    explicit FaultyStream(std::string_view bytes = {});
    // Over `inner` (a file stream, say); Bytes() is then empty.
    explicit FaultyStream(std::unique_ptr<TStream> inner);

    std::size_t chunk = 0;         // reads deliver at most this many bytes; 0: all asked for
    std::int64_t readFailAt = -1;  // reads raise once the position has reached it (below the size)
    int readsBeforeStall = -1;     // every read after this many delivers nothing, as a failing device may
    std::int64_t writeFailAt = -1; // a write going past it stores what fits, then raises
    std::size_t writeShortBy = 0;  // a write stores all but this many bytes and says so, raising nothing
    bool flushFails = false;       // every write is taken, and a flush raises: a full disk met
                                   // only when buffered bytes leave for the device
    int flushes = 0;               // calls of Flush so far
    std::string writeError = "Disk full"; // the EInOutError text of a failing write or flush
    std::string readError;                // that of a failing read; "" gives "Read fault at N"
    // When not 0, writers may make their bytes in place (WriteSpace) as in a file stream's
    // write buffers of this many bytes, each for the positions from a multiple of it on; the
    // room is a block of exactly its own size, so that a byte put past it is caught.
    std::size_t lendRoom = 0;

    [[nodiscard]] std::int64_t Position() override { return inner_->Position(); }
    void SetPosition(std::int64_t pos) override { inner_->SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_->Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override;
    [[nodiscard]] std::span<std::uint8_t> WriteSpace(std::size_t atLeast) override;
    // Writes the bytes through Write, so that they meet the same faults.
    void CommitSpace(std::size_t count) override;
    // What the memory holds.
    [[nodiscard]] const std::string& Bytes() const;

private:
    std::unique_ptr<TStream> inner_;
    TMemoryStream* memory_ = nullptr;
    std::unique_ptr<std::uint8_t[]> lent_;
    std::size_t lentSize_ = 0;
};

} // namespace tarvimo::kit
