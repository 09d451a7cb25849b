#pragma once
// The fast path's buffers: a line reader over large reads that knows the stream position of
// every byte it holds, and an output buffer written in large pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "../support/Stream.h"
#include "BufferSize.h"
#include "CodecIO.h"
#include "LineRules.h"

namespace tarvimo::codec {

class LineReader {
public:
    explicit LineReader(TStream& stream)
        : stream_(stream), readAhead_(FastBufferBytes()), buf_(2 * readAhead_), base_(stream.Position()) {}

    [[nodiscard]] const char* Data() const { return buf_.data() + off_; }
    [[nodiscard]] std::size_t Avail() const { return len_ - off_; }
    // The stream position of the next unused byte: where the plain reader would stand.
    [[nodiscard]] std::int64_t Pos() const { return base_ + static_cast<std::int64_t>(off_); }
    void Skip(std::size_t n) { off_ += n; }

    // Appends one read's bytes after what is held; false when the read gives nothing.
    bool More() {
        if (off_ > 0) {
            std::memmove(buf_.data(), buf_.data() + off_, len_ - off_);
            base_ += static_cast<std::int64_t>(off_);
            len_ -= off_;
            off_ = 0;
        }
        if (len_ == buf_.size())
            buf_.resize(buf_.size() * 2); // a line longer than the buffer: it must be held whole
        const std::size_t want = std::min(buf_.size() - len_, readAhead_);
        const std::size_t n = stream_.Read(buf_.data() + len_, want);
        len_ += n;
        return n > 0;
    }

    // The next line under the same rules as the plain reader; gives the bytes it used, 0 only
    // when nothing is left. The view stays valid until the next call that reads. Once more
    // than kHeldLine characters of the line are held without its LF, `spill` is handed them and
    // gives how many it is done with, and the view ends up with the line's rest.
    template <class Spill> std::size_t NextLine(std::string_view& line, Spill&& spill) {
        std::size_t scanned = 0;
        std::size_t spilled = 0;
        for (;;) {
            if (const void* lf = std::memchr(Data() + scanned, '\n', Avail() - scanned)) {
                const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - Data());
                return spilled + Take(line, k, k + 1);
            }
            if (Avail() > kHeldLine) {
                const std::size_t done = spill(std::string_view(Data(), Avail()));
                Skip(done);
                spilled += done;
            }
            scanned = Avail();
            if (!More())
                return spilled + Take(line, Avail(), Avail());
        }
    }

    // True at the end of the data. A stream that gives nothing while its position is below
    // its size is failing, and the plain reader would raise on its next line: so do we.
    [[nodiscard]] bool AtEnd() {
        if (Avail() > 0 || More())
            return false;
        if (Pos() < stream_.Size())
            ThrowReadStalled(Pos());
        return true;
    }

    // Puts the stream where the plain reader would stand and forgets what was read ahead.
    void Sync() {
        stream_.SetPosition(Pos());
        base_ = Pos();
        off_ = len_ = 0;
    }

private:
    std::size_t Take(std::string_view& line, std::size_t k, std::size_t used) {
        line = std::string_view(Data(), k);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        off_ += used;
        return used;
    }

    TStream& stream_;
    // The most asked of one read. After a run the input steps back to the end of the last
    // line used, never further back than this.
    std::size_t readAhead_;
    std::vector<char> buf_;
    std::int64_t base_;
    std::size_t off_ = 0;
    std::size_t len_ = 0;
};

// Decoded bytes are made in the output stream's own write buffer where it lends one (a file
// stream does), else in a buffer of ours that is written out whole: a pass over every output
// byte less where the stream lends. Either way at most FastBufferBytes() are held at once.
class OutBuffer {
public:
    explicit OutBuffer(TStream& stream) : stream_(stream), capacity_(FastBufferBytes()) {}

    [[nodiscard]] std::size_t Room() const { return size_ - len_; }
    [[nodiscard]] std::uint8_t* Tail() { return buf_ + len_; }
    void Commit(std::size_t n) { len_ += n; }
    // Writes out what is held when fewer than `n` bytes are free, and finds room. The room may
    // still be less than `n` where `n` is more than the buffer holds, but never less than
    // kMinFastBuffer.
    void MakeRoom(std::size_t n) {
        if (Room() >= n)
            return;
        Flush();
        Open(n);
    }
    void Put(std::uint8_t b) {
        if (len_ == size_)
            MakeRoom(1);
        buf_[len_++] = b;
    }
    // A failed write is not tried again when the run unwinds.
    [[nodiscard]] bool Failed() const { return failed_; }
    void Flush() {
        if (len_ == 0)
            return;
        failed_ = true;
        if (lent_) {
            stream_.CommitSpace(len_);
            size_ = 0; // the stream's room is gone with the commit
        } else {
            WriteAll(stream_, buf_, len_);
        }
        failed_ = false;
        len_ = 0;
    }

private:
    void Open(std::size_t n) {
        const std::span<std::uint8_t> space = stream_.WriteSpace(std::max(n, kMinFastBuffer));
        lent_ = !space.empty();
        if (lent_) {
            buf_ = space.data();
            size_ = std::min(space.size(), capacity_);
            return;
        }
        if (!own_)
            own_ = std::make_unique<std::uint8_t[]>(capacity_);
        buf_ = own_.get();
        size_ = capacity_;
    }

    TStream& stream_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> own_;
    std::uint8_t* buf_ = nullptr;
    std::size_t size_ = 0;
    std::size_t len_ = 0;
    bool lent_ = false;
    bool failed_ = false;
};

} // namespace tarvimo::codec
