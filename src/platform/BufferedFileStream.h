#pragma once
// A file stream with one fixed read buffer and one fixed write buffer over positioned raw
// reads and writes, so that memory does not grow with the file and a seek within what was
// just read (the line reader peeks ahead and steps back on every line) costs no system call.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../codec/Stream.h"

namespace tarvimo::platform {

class BufferedFileStream : public TStream {
public:
    static constexpr std::size_t kReadBufferSize = 256 * 1024;
    static constexpr std::size_t kWriteBufferSize = 256 * 1024;
    // On a buffer refill for reading straight on, this much of the old buffer is kept so a
    // step back across the refill point stays in memory (and works on a pipe).
    static constexpr std::size_t kKeepBehind = 16 * 1024;
    // Requests at least this large skip the buffers on a device that can seek: copying them
    // through a buffer costs a pass over the bytes and saves no system call. Small requests,
    // and every read of a device that cannot seek, keep going through the buffers.
    static constexpr std::size_t kDirectSize = 64 * 1024;

    // size: the file's length when opened (0 when it has none, as a pipe or device).
    BufferedFileStream(std::int64_t size, bool seekable);
    ~BufferedFileStream() override = default; // the owner flushes (see FlushQuietly)
    BufferedFileStream(const BufferedFileStream&) = delete;
    BufferedFileStream& operator=(const BufferedFileStream&) = delete;

    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override;
    [[nodiscard]] std::int64_t Size() override;
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override;

protected:
    // Raw device access. RawRead returns 0 at the end; both raise EInOutError on failure.
    // On a device that is not seekable the offset is the running one and can be ignored.
    [[nodiscard]] virtual std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) = 0;
    virtual void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) = 0;
    // For the destructors of the derived streams: flush and swallow any error.
    void FlushQuietly() noexcept;

private:
    void Refill();
    [[nodiscard]] bool InReadBuffer(std::int64_t pos) const;
    [[nodiscard]] std::size_t ReadDirect(char* out, std::size_t count);
    void DropReadBufferOver(std::int64_t from, std::int64_t to);

    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;
    bool seekable_ = true;

    std::unique_ptr<char[]> rbuf_;
    std::int64_t rbufStart_ = 0;
    std::size_t rbufLen_ = 0;

    std::unique_ptr<char[]> wbuf_;
    std::int64_t wbufStart_ = 0;
    std::size_t wbufLen_ = 0;
};

} // namespace tarvimo::platform
