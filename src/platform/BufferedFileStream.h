#pragma once
// A file stream with one fixed read buffer and a few fixed write buffers over positioned raw
// reads and writes, so that memory does not grow with the file and a seek within what was
// just read (the line reader peeks ahead and steps back on every line) costs no system call.
// Full write buffers are written behind, on a thread of their own (see WriteBehind.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "../support/Stream.h"
#include "WriteBehind.h"

namespace tarvimo::platform {

class BufferedFileStream : public TStream {
public:
    static constexpr std::size_t kReadBufferSize = 256 * 1024;
    static constexpr std::size_t kWriteBufferSize = 256 * 1024;
    // Full write buffers that may wait for the device at once: enough to ride out the
    // system's pauses while it makes room in the file cache.
    static constexpr std::size_t kWriteBuffers = 8;
    // On a buffer refill for reading straight on, this much of the old buffer is kept so a
    // step back across the refill point stays in memory (and works on a pipe).
    static constexpr std::size_t kKeepBehind = 16 * 1024;
    // Reads at least this large skip the buffer on a device that can seek: copying them
    // through a buffer costs a pass over the bytes and saves no system call. Small reads, and
    // every read of a device that cannot seek, keep going through the buffer. (Writes always
    // go through the buffers, which is what lets the caller go on while the device works;
    // WriteSpace lends them, so that a writer making its bytes in place spares the copy.)
    static constexpr std::size_t kDirectSize = 64 * 1024;

    // size: the file's length when opened (0 when it has none, as a pipe or device).
    BufferedFileStream(std::int64_t size, bool seekable);
    // Every derived destructor calls FlushQuietly first: the writing thread calls RawWrite.
    ~BufferedFileStream() override = default;
    BufferedFileStream(const BufferedFileStream&) = delete;
    BufferedFileStream& operator=(const BufferedFileStream&) = delete;

    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override;
    [[nodiscard]] std::int64_t Size() override;
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    // Raises the failure of an earlier write still unreported, if any, else takes the bytes.
    std::size_t Write(const void* buffer, std::size_t count) override;
    // Waits for every write, then raises the first failure among them that Write has not.
    void Flush() override;
    // The rest of the write buffer being filled, or a fresh one when less than `atLeast` is
    // left; nothing when `atLeast` is more than one buffer.
    [[nodiscard]] std::span<std::uint8_t> WriteSpace(std::size_t atLeast) override;
    void CommitSpace(std::size_t count) override;

protected:
    // Raw device access. RawRead returns 0 at the end; both raise EInOutError on failure.
    // On a device that is not seekable the offset is the running one and can be ignored.
    // RawWrite is called on the writing thread, one call at a time, in the order of the bytes.
    [[nodiscard]] virtual std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) = 0;
    virtual void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) = 0;
    // For the destructors of the derived streams, before they close the device: flush and
    // swallow any error, and end the writing thread.
    void FlushQuietly() noexcept;

private:
    void Refill();
    [[nodiscard]] bool InReadBuffer(std::int64_t pos) const;
    [[nodiscard]] std::size_t ReadDirect(char* out, std::size_t count);
    void DropReadBufferOver(std::int64_t from, std::int64_t to);
    void StartWriter();
    // One step of taking bytes to write: the failure of an earlier write, if any, is raised
    // first, and on any failure the bytes not yet queued are dropped.
    template <class Step> void TakeBytes(Step step) {
        StartWriter();
        try {
            writer_->RaiseFailure();
            step();
        } catch (...) {
            DropPending();
            throw;
        }
    }
    // Makes wbuf_ the buffer for bytes at `at` with at least `room` free (room at most one
    // buffer), queueing the one being filled when the bytes do not follow on from it or do not fit.
    void MakeWriteRoom(std::int64_t at, std::size_t room);
    // `count` more bytes of wbuf_ hold data; a full buffer is queued at once.
    void Filled(std::size_t count);
    void Taken(std::size_t count);
    void QueuePending();
    void DropPending() noexcept;

    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;
    bool seekable_ = true;

    std::unique_ptr<char[]> rbuf_;
    std::int64_t rbufStart_ = 0;
    std::size_t rbufLen_ = 0;

    std::unique_ptr<WriteBehind> writer_; // made by the first write
    char* wbuf_ = nullptr;                // the buffer being filled, from writer_
    std::int64_t wbufStart_ = 0;
    std::size_t wbufLen_ = 0;
};

} // namespace tarvimo::platform
