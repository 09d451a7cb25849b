#include "BufferedFileStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "../support/Exceptions.h"

namespace tarvimo::platform {

BufferedFileStream::BufferedFileStream(std::int64_t size, bool seekable) : size_(size), seekable_(seekable) {}

void BufferedFileStream::SetPosition(std::int64_t pos) {
    if (pos < 0)
        throw EInOutError("I/O error 131"); // a negative seek
    pos_ = pos;
}

std::int64_t BufferedFileStream::Size() {
    return size_;
}

void BufferedFileStream::Refill() {
    if (!rbuf_)
        rbuf_ = std::make_unique_for_overwrite<char[]>(kReadBufferSize); // only what was read is used
    const std::int64_t bufEnd = rbufStart_ + static_cast<std::int64_t>(rbufLen_);
    std::size_t keep = 0;
    if (rbufLen_ > 0 && pos_ == bufEnd) {
        keep = std::min(rbufLen_, kKeepBehind);
        std::memmove(rbuf_.get(), rbuf_.get() + (rbufLen_ - keep), keep);
    } else if (!seekable_ && (pos_ < rbufStart_ || pos_ > bufEnd)) {
        throw EInOutError("I/O error 29"); // a seek on a device that cannot seek
    }
    rbufStart_ = pos_ - static_cast<std::int64_t>(keep);
    rbufLen_ = keep;
    const std::size_t got = RawRead(pos_, rbuf_.get() + keep, kReadBufferSize - keep);
    rbufLen_ += got;
}

bool BufferedFileStream::InReadBuffer(std::int64_t pos) const {
    return rbufLen_ > 0 && pos >= rbufStart_ && pos < rbufStart_ + static_cast<std::int64_t>(rbufLen_);
}

// Straight from the device into the caller's memory, never past the size the stream reports.
// The read buffer keeps what it holds: it is still the file's content there.
std::size_t BufferedFileStream::ReadDirect(char* out, std::size_t count) {
    const auto left = static_cast<std::uint64_t>(size_ - pos_);
    const std::size_t n = RawRead(pos_, out, static_cast<std::size_t>(std::min<std::uint64_t>(count, left)));
    pos_ += static_cast<std::int64_t>(n);
    return n;
}

std::size_t BufferedFileStream::Read(void* buffer, std::size_t count) {
    Flush(); // reads see what was written
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (!InReadBuffer(pos_)) {
            if (seekable_ && pos_ >= size_)
                break; // the end, known without asking the device
            if (seekable_ && count - done >= kDirectSize) {
                const std::size_t n = ReadDirect(out + done, count - done);
                if (n == 0)
                    break;
                done += n;
                continue;
            }
            Refill();
            if (pos_ >= rbufStart_ + static_cast<std::int64_t>(rbufLen_))
                break; // the end
            continue;
        }
        const auto offset = static_cast<std::size_t>(pos_ - rbufStart_);
        const std::size_t n = std::min(count - done, rbufLen_ - offset);
        std::memcpy(out + done, rbuf_.get() + offset, n);
        done += n;
        pos_ += static_cast<std::int64_t>(n);
    }
    return done;
}

void BufferedFileStream::DropReadBufferOver(std::int64_t from, std::int64_t to) {
    const std::int64_t bufEnd = rbufStart_ + static_cast<std::int64_t>(rbufLen_);
    if (rbufLen_ > 0 && from < bufEnd && to > rbufStart_)
        rbufLen_ = 0;
}

// The buffer being filled (it holds bytes) goes to the writing thread as it is; a fresh one
// is taken on the next write.
void BufferedFileStream::QueuePending() {
    writer_->Submit(std::exchange(wbuf_, nullptr), wbufStart_, std::exchange(wbufLen_, 0));
}

// After a failure, bytes taken after the failed ones are not written (they would land past a
// gap); the failure is what the caller hears of them.
void BufferedFileStream::DropPending() noexcept {
    wbufLen_ = 0;
}

void BufferedFileStream::StartWriter() {
    if (writer_)
        return;
    writer_ = std::make_unique<WriteBehind>(
        kWriteBufferSize, kWriteBuffers,
        [this](std::int64_t offset, const char* data, std::size_t n) { RawWrite(offset, data, n); });
}

void BufferedFileStream::MakeWriteRoom(std::int64_t at, std::size_t room) {
    if (wbufLen_ > 0 &&
        (at != wbufStart_ + static_cast<std::int64_t>(wbufLen_) || kWriteBufferSize - wbufLen_ < room))
        QueuePending();
    if (wbuf_ == nullptr) {
        wbuf_ = writer_->Acquire();
        wbufLen_ = 0;
    }
    if (wbufLen_ == 0)
        wbufStart_ = at;
}

void BufferedFileStream::Filled(std::size_t count) {
    wbufLen_ += count;
    if (wbufLen_ == kWriteBufferSize)
        QueuePending();
}

// The position and size after `count` bytes were taken at pos_.
void BufferedFileStream::Taken(std::size_t count) {
    pos_ += static_cast<std::int64_t>(count);
    size_ = std::max(size_, pos_);
}

std::size_t BufferedFileStream::Write(const void* buffer, std::size_t count) {
    if (count == 0)
        return 0;
    TakeBytes([&] {
        DropReadBufferOver(pos_, pos_ + static_cast<std::int64_t>(count));
        const auto* in = static_cast<const char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            MakeWriteRoom(pos_ + static_cast<std::int64_t>(done), 1);
            const std::size_t n = std::min(count - done, kWriteBufferSize - wbufLen_);
            std::memcpy(wbuf_ + wbufLen_, in + done, n);
            done += n;
            Filled(n);
        }
    });
    Taken(count);
    return count;
}

std::span<std::uint8_t> BufferedFileStream::WriteSpace(std::size_t atLeast) {
    if (atLeast > kWriteBufferSize)
        return {};
    // A full buffer is always queued at once, so the room is never empty.
    TakeBytes([&] { MakeWriteRoom(pos_, atLeast); });
    return {reinterpret_cast<std::uint8_t*>(wbuf_) + wbufLen_, kWriteBufferSize - wbufLen_};
}

void BufferedFileStream::CommitSpace(std::size_t count) {
    if (count == 0)
        return;
    if (wbuf_ == nullptr || wbufLen_ + count > kWriteBufferSize)
        throw std::logic_error("CommitSpace past the room WriteSpace gave");
    TakeBytes([&] {
        DropReadBufferOver(pos_, pos_ + static_cast<std::int64_t>(count));
        Filled(count);
    });
    Taken(count);
}

void BufferedFileStream::Flush() {
    if (!writer_)
        return;
    try {
        writer_->Drain();
    } catch (...) {
        DropPending();
        throw;
    }
    if (wbufLen_ == 0)
        return;
    // The writing thread is idle: the last piece is written here, and the buffer stays ours.
    const std::size_t n = std::exchange(wbufLen_, 0); // a failed write is reported once
    RawWrite(wbufStart_, wbuf_, n);
}

void BufferedFileStream::FlushQuietly() noexcept {
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; callers that report success flush explicitly first.
    }
    writer_.reset(); // ends the thread while RawWrite still has a device behind it
    wbuf_ = nullptr;
}

} // namespace tarvimo::platform
