#pragma once
// Where a part's decoded bytes gather before they go to the sink's stream in large writes.
#include <cstdint>
#include <memory>

#include "support/Stream.h"

namespace tarvimo::mail {

class Output {
public:
    explicit Output(std::size_t bytes);

    // The stream the next part's bytes go to; nullptr drops them (they are still counted).
    void Start(TStream* stream);
    void Write(const char* bytes, std::size_t count);
    void Put(std::uint8_t byte) {
        if (used_ == capacity_) {
            Flush();
        }
        buffer_[used_++] = byte;
    }
    // Room for at least `bytes` bytes (up to the capacity) at the end of what is gathered.
    [[nodiscard]] std::uint8_t* Room(std::size_t bytes);
    [[nodiscard]] std::size_t RoomLeft() const { return capacity_ - used_; }
    void Commit(std::size_t bytes) { used_ += bytes; }
    // Writes what is gathered to the stream.
    void Flush();
    // Forgets what is gathered and not yet written.
    void Drop() { used_ = 0; }

private:
    std::size_t capacity_;
    // capacity_ and a spill area for the line kernels; left uninitialised, as only what is
    // gathered is ever read (a small file never touches most of it).
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    TStream* stream_ = nullptr;
};

} // namespace tarvimo::mail
