#pragma once
// Standard input and output as codec streams. Neither can seek: the input keeps a window of
// what it read so the decoders can step back within it, and the output only ever appends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/StdHandles.h"
#include "support/Stream.h"

namespace tarvimo::cli {

using platform::RawChannel;

// Its size is the number of bytes read so far, plus one while more may follow: the codec
// only asks whether the position has reached the end, and this answers that truthfully.
class InputPipeStream final : public TStream {
public:
    // Steps back of up to this many bytes from the furthest byte read always work.
    static constexpr std::size_t kKeepBehind = 1024 * 1024;
    static constexpr std::size_t kChunk = 256 * 1024;

    explicit InputPipeStream(std::unique_ptr<RawChannel> channel);
    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override;
    [[nodiscard]] std::int64_t Size() override;
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;

private:
    [[nodiscard]] std::int64_t WindowEnd() const { return start_ + static_cast<std::int64_t>(len_); }
    void Fetch();

    std::unique_ptr<RawChannel> channel_;
    std::vector<char> buf_;
    std::int64_t start_ = 0; // stream position of buf_[0]
    std::size_t len_ = 0;
    std::int64_t pos_ = 0;
    bool eof_ = false;
};

// Appends through a fixed buffer. A position may be set (the encoder sets the output back to
// its start when it ends) but a write anywhere other than the end raises.
class OutputPipeStream final : public TStream {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    explicit OutputPipeStream(std::unique_ptr<RawChannel> channel);
    ~OutputPipeStream() override;
    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override { pos_ = pos; }
    [[nodiscard]] std::int64_t Size() override { return written_; }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override;

private:
    std::unique_ptr<RawChannel> channel_;
    std::unique_ptr<char[]> buf_;
    std::size_t len_ = 0;
    std::int64_t written_ = 0;
    std::int64_t pos_ = 0;
};

} // namespace tarvimo::cli
