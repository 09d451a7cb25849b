/*
 * Adapts raw channels to TStream. The input reads ahead into a sliding window: start_ and len_ say
 * which stream bytes it holds, and pos_ moves within it. The output gathers small writes in a
 * buffer and hands them to the channel in order.
 */
#include "StdStreams.h"

#include <algorithm>
#include <cstring>

#include "support/Exceptions.h"

namespace tarvimo::cli {

InputPipeStream::InputPipeStream(std::unique_ptr<RawChannel> channel)
    : channel_(std::move(channel)), buf_(kKeepBehind + kChunk) {}

void InputPipeStream::SetPosition(std::int64_t pos) {
    if (pos < start_ || pos > WindowEnd())
        throw EInOutError("Cannot seek on standard input");
    pos_ = pos;
}

// Must try a fetch at the window's end, since only an empty read reveals the end: at position 100
// the size becomes 100 if nothing follows, and more than 100 if something does.
std::int64_t InputPipeStream::Size() {
    if (pos_ >= WindowEnd() && !eof_)
        Fetch();
    return WindowEnd() + (eof_ ? 0 : 1);
}

// Callers come here only with pos_ at or past the window's end, so no unread byte is dropped. A
// full buffer of 1280 KiB sheds its oldest 256 KiB, which also leaves room to read: a request for
// no bytes would look like the end.
void InputPipeStream::Fetch() {
    if (len_ == buf_.size()) {
        // Keep the last kKeepBehind bytes for steps back; the rest has been used.
        const std::size_t drop = len_ - kKeepBehind;
        std::memmove(buf_.data(), buf_.data() + drop, kKeepBehind);
        start_ += static_cast<std::int64_t>(drop);
        len_ = kKeepBehind;
    }
    const std::size_t n = channel_->ReadSome(buf_.data() + len_, buf_.size() - len_);
    if (n == 0)
        eof_ = true;
    len_ += n;
}

// May return less than count, as it copies from the current window after at most one fetch.
std::size_t InputPipeStream::Read(void* buffer, std::size_t count) {
    if (count == 0)
        return 0;
    if (pos_ >= WindowEnd()) {
        if (eof_)
            return 0;
        Fetch();
        if (pos_ >= WindowEnd())
            return 0;
    }
    const auto offset = static_cast<std::size_t>(pos_ - start_);
    const std::size_t n = std::min(count, len_ - offset);
    std::memcpy(buffer, buf_.data() + offset, n);
    pos_ += static_cast<std::int64_t>(n);
    return n;
}

std::size_t InputPipeStream::Write(const void*, std::size_t) {
    throw EInOutError("File access denied");
}

OutputPipeStream::OutputPipeStream(std::unique_ptr<RawChannel> channel)
    : channel_(std::move(channel)), buf_(std::make_unique<char[]>(kBufferSize)) {}

OutputPipeStream::~OutputPipeStream() {
    try {
        Flush();
    } catch (...) {
        // Whoever reports success flushes first; a destructor cannot report.
    }
}

std::size_t OutputPipeStream::Read(void*, std::size_t) {
    return 0;
}

std::size_t OutputPipeStream::Write(const void* buffer, std::size_t count) {
    if (pos_ != written_)
        throw EInOutError("Cannot seek on standard output");
    if (len_ + count > kBufferSize)
        Flush();
    // Whatever was buffered has been flushed by now, so a large block sent directly still lands in
    // order.
    if (count >= kBufferSize) {
        channel_->WriteAll(buffer, count);
    } else {
        std::memcpy(buf_.get() + len_, buffer, count);
        len_ += count;
    }
    written_ += static_cast<std::int64_t>(count);
    pos_ = written_;
    return count;
}

void OutputPipeStream::Flush() {
    if (len_ == 0)
        return;
    const std::size_t n = len_;
    len_ = 0; // a failed write is reported once
    channel_->WriteAll(buf_.get(), n);
}

} // namespace tarvimo::cli
