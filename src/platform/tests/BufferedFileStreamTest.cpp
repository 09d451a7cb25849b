#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/BufferedFileStream.h"
#include "support/Exceptions.h"

namespace tarvimo::platform {
namespace {

// Puts count bytes at offset into a device's memory; a device of capacity bytes is full past it.
void PutAt(std::string& data, std::size_t capacity, std::int64_t offset, const void* buffer,
           std::size_t count) {
    const auto at = static_cast<std::size_t>(offset);
    if (at + count > capacity)
        throw EInOutError("Disk full");
    if (data.size() < at + count)
        data.resize(at + count);
    std::memcpy(data.data() + at, buffer, count);
}

// A device in memory that counts its raw calls and can run out of space.
class FakeDevice final : public BufferedFileStream {
public:
    explicit FakeDevice(std::string data, std::size_t capacity = SIZE_MAX, bool seekable = true)
        : BufferedFileStream(static_cast<std::int64_t>(data.size()), seekable), data_(std::move(data)),
          capacity_(capacity), seekable_(seekable) {}
    ~FakeDevice() override { FlushQuietly(); }

    int reads = 0;
    int writes = 0;
    [[nodiscard]] const std::string& Data() const { return data_; }

protected:
    std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) override {
        ++reads;
        const auto at = static_cast<std::size_t>(seekable_ ? offset : readAt_);
        if (at >= data_.size())
            return 0;
        const std::size_t n = std::min(count, data_.size() - at);
        std::memcpy(buffer, data_.data() + at, n);
        readAt_ = at + n;
        return n;
    }
    void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
        ++writes;
        PutAt(data_, capacity_, offset, buffer, count);
    }

private:
    std::string data_;
    std::size_t capacity_;
    bool seekable_;
    std::size_t readAt_ = 0;
};

[[nodiscard]] std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7919) % 251);
    return s;
}

[[nodiscard]] std::string ReadN(TStream& s, std::size_t n) {
    std::string out(n, '\0');
    out.resize(s.Read(out.data(), n));
    return out;
}

// The line reader takes 200 bytes, then steps back to just past the line it found.
TEST(BufferedFileStream, PeekingAndSteppingBackCostsNoDeviceReads) {
    const std::string data = Pattern(3 * BufferedFileStream::kReadBufferSize + 123);
    FakeDevice dev(data);
    std::string seen;
    std::int64_t pos = 0;
    while (pos < dev.Size()) {
        const std::string peek = ReadN(dev, 200);
        ASSERT_FALSE(peek.empty());
        const std::size_t line = std::min<std::size_t>(peek.size(), 61);
        seen += peek.substr(0, line);
        pos += static_cast<std::int64_t>(line);
        dev.SetPosition(pos);
    }
    EXPECT_EQ(seen, data);
    EXPECT_LE(dev.reads, 6); // about one per buffer, not one per line
}

TEST(BufferedFileStream, StepsBackAcrossARefillOnADeviceThatCannotSeek) {
    const std::string data = Pattern(BufferedFileStream::kReadBufferSize + 5000);
    FakeDevice pipe(data, SIZE_MAX, false);
    const std::int64_t nearEnd = BufferedFileStream::kReadBufferSize - 100;
    EXPECT_EQ(ReadN(pipe, nearEnd), data.substr(0, nearEnd));
    EXPECT_EQ(ReadN(pipe, 200), data.substr(nearEnd, 200)); // straddles the refill
    pipe.SetPosition(nearEnd + 50);
    EXPECT_EQ(ReadN(pipe, 300), data.substr(nearEnd + 50, 300));
    pipe.SetPosition(0); // far behind what is kept
    EXPECT_THROW((void)ReadN(pipe, 1), EInOutError);
}

TEST(BufferedFileStream, ReadsSeeEarlierWritesAndOverwrites) {
    FakeDevice dev(std::string(10, '.'));
    dev.SetPosition(2);
    EXPECT_EQ(ReadN(dev, 3), "...");
    dev.SetPosition(3);
    EXPECT_EQ(dev.Write("abc", 3), 3u);
    EXPECT_EQ(dev.Position(), 6);
    dev.SetPosition(0);
    EXPECT_EQ(ReadN(dev, 20), "...abc....");
    dev.SetPosition(12);
    (void)dev.Write("z", 1);
    EXPECT_EQ(dev.Size(), 13);
    dev.Flush();
    EXPECT_EQ(dev.Data(), std::string("...abc....\0\0z", 13));
}

TEST(BufferedFileStream, WritesReachTheDeviceInWholeBuffersInOrder) {
    FakeDevice dev("");
    const std::string line = Pattern(78);
    for (int i = 0; i < 1000; ++i)
        (void)dev.Write(line.data(), line.size());
    dev.Flush();
    EXPECT_EQ(dev.writes, 1);
    const std::string big = Pattern(3 * BufferedFileStream::kWriteBufferSize + 5);
    (void)dev.Write(big.data(), big.size());
    dev.SetPosition(10);
    (void)dev.Write("xyz", 3); // a jump sends the partial buffer off first
    dev.Flush();
    EXPECT_EQ(dev.writes, 6);
    EXPECT_EQ(dev.Size(), static_cast<std::int64_t>(78000 + big.size()));
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += line;
    expected += big;
    expected.replace(10, 3, "xyz");
    EXPECT_EQ(dev.Data(), expected);
}

TEST(BufferedFileStream, AFullDeviceIsReportedByWriteOrFlushNeverSwallowed) {
    FakeDevice dev("", 1000);
    const std::string chunk = Pattern(600);
    (void)dev.Write(chunk.data(), chunk.size());
    (void)dev.Write(chunk.data(), chunk.size()); // buffered: the device has not seen it yet
    try {
        dev.Flush();
        FAIL() << "a flush over a full device succeeded";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    dev.Flush(); // reported once
    const std::string big = Pattern(BufferedFileStream::kWriteBufferSize);
    (void)dev.Write(big.data(), big.size()); // queued whole: the failure comes later
    EXPECT_THROW(dev.Flush(), EInOutError);
}

// The decoder's batches bypass the buffer; its line peeks and steps back must still be served
// from memory, and a step back into bytes only ever read directly must give them right.
TEST(BufferedFileStream, LargeReadsGoStraightToTheDeviceWithoutLosingThePeekedBytes) {
    const std::size_t big = 2 * BufferedFileStream::kDirectSize;
    const std::string data = Pattern(4 * BufferedFileStream::kReadBufferSize + 77);
    FakeDevice dev(data);
    EXPECT_EQ(ReadN(dev, 200), data.substr(0, 200));
    EXPECT_EQ(dev.reads, 1);
    dev.SetPosition(61);
    EXPECT_EQ(ReadN(dev, big), data.substr(61, big)); // all of it still in the buffer
    EXPECT_EQ(dev.reads, 1);
    const std::int64_t at = dev.Position();
    EXPECT_EQ(ReadN(dev, 3 * big), data.substr(static_cast<std::size_t>(at), 3 * big)); // buffer, then direct
    EXPECT_EQ(dev.reads, 2);
    dev.SetPosition(100);
    EXPECT_EQ(ReadN(dev, 200), data.substr(100, 200));
    EXPECT_EQ(dev.reads, 2);
    const std::size_t directOnly = BufferedFileStream::kReadBufferSize + 999;
    dev.SetPosition(static_cast<std::int64_t>(directOnly));
    EXPECT_EQ(ReadN(dev, 200), data.substr(directOnly, 200));
    dev.SetPosition(static_cast<std::int64_t>(directOnly) + 50);
    EXPECT_EQ(ReadN(dev, data.size()), data.substr(directOnly + 50)); // up to the end, no further
    EXPECT_EQ(ReadN(dev, big), "");
    EXPECT_EQ(dev.Position(), dev.Size());
}

// A device whose writes wait until the test opens the gate, so a test can queue buffers
// behind one that is still being written, whatever the timing of the writing thread.
class GatedDevice final : public BufferedFileStream {
public:
    explicit GatedDevice(std::size_t capacity) : BufferedFileStream(0, true), capacity_(capacity) {}
    ~GatedDevice() override {
        Open();
        FlushQuietly();
    }

    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    [[nodiscard]] std::string Data() {
        std::lock_guard<std::mutex> lock(mutex_);
        return data_;
    }

protected:
    std::size_t RawRead(std::int64_t, void*, std::size_t) override { return 0; }
    void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
        PutAt(data_, capacity_, offset, buffer, count);
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::string data_;
    std::size_t capacity_;
};

// A failure on the writing thread reaches the caller once, by Flush here; nothing taken after
// the failed bytes lands past the gap, and the stream can be written again afterwards.
TEST(BufferedFileStream, AFailedQueuedWriteIsRaisedOnceAndNothingLandsPastIt) {
    const std::size_t buf = BufferedFileStream::kWriteBufferSize;
    const std::string big = Pattern(buf);
    GatedDevice dev(2 * buf + 100);
    for (int i = 0; i < 6; ++i)
        (void)dev.Write(big.data(), big.size());
    (void)dev.Write("tail", 4);
    dev.Open();
    try {
        dev.Flush();
        FAIL() << "the failed third buffer went unreported";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    dev.Flush(); // reported once
    EXPECT_EQ(dev.Data(), big + big);

    dev.SetPosition(2 * static_cast<std::int64_t>(buf));
    (void)dev.Write("ok", 2);
    dev.Flush();
    EXPECT_EQ(dev.Data(), big + big + "ok");
}

// With every buffer queued behind a write that fails, the caller's next Write raises the
// failure instead of waiting for ever or taking the bytes.
TEST(BufferedFileStream, AWriteRaisesTheFailureOfAQueuedOne) {
    const std::string big = Pattern(BufferedFileStream::kWriteBufferSize);
    GatedDevice dev(0);
    for (std::size_t i = 0; i < BufferedFileStream::kWriteBuffers; ++i)
        (void)dev.Write(big.data(), big.size());
    std::thread opener([&dev] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dev.Open();
    });
    EXPECT_THROW((void)dev.Write(big.data(), big.size()), EInOutError);
    opener.join();
    EXPECT_EQ(dev.Position(), static_cast<std::int64_t>(BufferedFileStream::kWriteBuffers * big.size()));
    dev.Flush();
    EXPECT_EQ(dev.Data(), "");
}

// Destroying a stream without a flush still writes what was queued before the device closes.
TEST(BufferedFileStream, DestructionWritesEverythingTaken) {
    std::string sink;
    class Recorder final : public BufferedFileStream {
    public:
        explicit Recorder(std::string& out) : BufferedFileStream(0, true), out_(out) {}
        ~Recorder() override { FlushQuietly(); }

    protected:
        std::size_t RawRead(std::int64_t, void*, std::size_t) override { return 0; }
        void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
            PutAt(out_, SIZE_MAX, offset, buffer, count);
        }

    private:
        std::string& out_;
    };
    const std::string data = Pattern(5 * BufferedFileStream::kWriteBufferSize + 17);
    {
        Recorder rec(sink);
        (void)rec.Write(data.data(), data.size());
    }
    EXPECT_EQ(sink, data);
}

// Bytes made in place in the lent room land as written bytes would: in order with Write's,
// at the position, a jump or a room too small for the next piece sending the buffer being
// filled off first; room larger than a buffer is not lent.
TEST(BufferedFileStream, BytesMadeInTheLentRoomLandAsWrittenOnes) {
    const std::size_t buf = BufferedFileStream::kWriteBufferSize;
    FakeDevice dev("");
    EXPECT_TRUE(dev.WriteSpace(buf + 1).empty());
    (void)dev.Write("head", 4);
    std::span<std::uint8_t> room = dev.WriteSpace(100);
    ASSERT_EQ(room.size(), buf - 4); // the rest of the buffer Write began
    std::memcpy(room.data(), "made", 4);
    dev.CommitSpace(4);
    EXPECT_EQ(dev.Position(), 8);
    EXPECT_EQ(dev.Size(), 8);
    (void)dev.Write("+", 1);

    const std::string big = Pattern(buf - 20);
    room = dev.WriteSpace(big.size());
    ASSERT_GE(room.size(), big.size());
    std::memcpy(room.data(), big.data(), big.size());
    dev.CommitSpace(big.size());
    room = dev.WriteSpace(100); // 11 left: a fresh buffer
    ASSERT_EQ(room.size(), buf);
    std::memcpy(room.data(), "tail", 4);
    dev.CommitSpace(4);

    dev.SetPosition(2);
    room = dev.WriteSpace(2); // a jump: the pending bytes go first
    std::memcpy(room.data(), "AD", 2);
    dev.CommitSpace(2);
    EXPECT_EQ(dev.Position(), 4);
    dev.Flush();
    EXPECT_EQ(dev.writes, 3); // buffers of 262133, 4 and 2 bytes
    EXPECT_EQ(dev.Data(), "heADmade+" + big + "tail");
    EXPECT_THROW(dev.CommitSpace(buf + 1), std::logic_error);
}

// A failed queued write is raised by the next WriteSpace or CommitSpace, as by the next Write,
// and the bytes made in place after it do not land.
TEST(BufferedFileStream, TheLentRoomRaisesTheFailureOfAQueuedWrite) {
    const std::size_t buf = BufferedFileStream::kWriteBufferSize;
    const std::string big = Pattern(buf);
    for (const bool raisedByCommit : {false, true}) {
        SCOPED_TRACE(raisedByCommit ? "by CommitSpace" : "by WriteSpace");
        GatedDevice dev(buf + 100);
        for (int i = 0; i < 2; ++i)
            (void)dev.Write(big.data(), big.size()); // the second does not fit
        std::span<std::uint8_t> room;
        if (raisedByCommit)
            room = dev.WriteSpace(10);
        dev.Open();
        while (dev.Data().size() < buf) // the first lands; the second fails behind it
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (raisedByCommit) {
            std::memcpy(room.data(), "lost", 4);
            EXPECT_THROW(dev.CommitSpace(4), EInOutError);
        } else {
            EXPECT_THROW((void)dev.WriteSpace(10), EInOutError);
        }
        dev.Flush(); // reported once
        EXPECT_EQ(dev.Data(), big);
        EXPECT_EQ(dev.Position(), static_cast<std::int64_t>(2 * buf));
    }
}

TEST(BufferedFileStream, RefusesANegativePosition) {
    FakeDevice dev("abc");
    EXPECT_THROW(dev.SetPosition(-1), EInOutError);
    EXPECT_EQ(dev.Position(), 0);
}

} // namespace
} // namespace tarvimo::platform
