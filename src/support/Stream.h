#pragma once
// The five stream operations the codec relies on, and an in-memory stream for tests and tools.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvimo {

class TStream {
public:
    virtual ~TStream() = default;
    [[nodiscard]] virtual std::int64_t Position() = 0;
    virtual void SetPosition(std::int64_t pos) = 0;
    [[nodiscard]] virtual std::int64_t Size() = 0;
    // Reads up to count bytes; returns how many were read (0 at the end). Raises EInOutError
    // when the device fails.
    [[nodiscard]] virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes count bytes; returns how many were written. A stream that cannot write them all
    // raises EInOutError naming the cause rather than returning a short count.
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Pushes buffered writes to the device; raises EInOutError naming the cause. A file
    // stream's destructor also flushes but swallows the error, so whoever reports success
    // flushes first.
    virtual void Flush() {}

    // Room in the stream's own write buffer for at least `atLeast` bytes about to be written at
    // the position, so that a writer that makes its bytes in place spares Write's copy. Valid
    // until the next call on the stream. Empty when the stream lends no buffer or none that
    // large (the default): Write is then the way. Raises what Write would raise before taking
    // bytes.
    [[nodiscard]] virtual std::span<std::uint8_t> WriteSpace(std::size_t atLeast);
    // Writes the first `count` bytes of the room WriteSpace gave, as Write would write them.
    virtual void CommitSpace(std::size_t count);
};

// A growable byte buffer with a position, like a file opened for reading and writing.
class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes) : data_(bytes) {}

    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override;
    [[nodiscard]] std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;

    [[nodiscard]] const std::string& Bytes() const { return data_; }

private:
    std::string data_;
    std::int64_t pos_ = 0;
};

} // namespace tarvimo
