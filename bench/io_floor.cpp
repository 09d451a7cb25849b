// The least a file-to-file converter pays on this system without coding a single byte: read
// the whole input and write as many bytes as the text (or binary) form would take. Its time
// against cp's shows how much of a converter's ratio is I/O that no faster codec removes.
//
//   io_floor read|mmap|behind INPUT OUTPUT NUM DEN   writes size(INPUT) * NUM / DEN bytes
//
// "read" takes the input with read() in 128 KiB pieces, as the codec's streams do; "mmap"
// maps it whole, which saves the copy out of the page cache; "behind" reads as "read" does
// and hands the output to the file streams' own writing thread (WriteBehind, same buffers),
// so it is the floor tarvimo-cli works against.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/BufferedFileStream.h"
#include "platform/WriteBehind.h"

namespace {

constexpr std::size_t kChunk = 128 * 1024;

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Writes, after each piece of input, the output that the input so far would give.
class ScaledWriter {
public:
    ScaledWriter(int fd, std::uint64_t num, std::uint64_t den)
        : fd_(fd), num_(num), den_(den), fill_(kChunk * num / den + 1, 'A') {}

    bool Consumed(std::size_t n)
    {
        in_ += n;
        std::uint64_t due = in_ * num_ / den_ - out_;
        out_ += due;
        while (due > 0) {
            const std::size_t piece = due < fill_.size() ? static_cast<std::size_t>(due) : fill_.size();
            if (!WriteAll(fd_, fill_.data(), piece))
                return false;
            due -= piece;
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t num_, den_, in_ = 0, out_ = 0;
    std::vector<char> fill_;
};

// The same amounts, written from the file streams' buffers on their writing thread. The
// buffers are filled as the streams fill them, by a copy.
class BehindWriter {
public:
    BehindWriter(int fd, std::uint64_t num, std::uint64_t den)
        : num_(num), den_(den), fill_(kBuffer, 'A'),
          writer_(kBuffer, tarvimo::platform::BufferedFileStream::kWriteBuffers,
                  [fd](std::int64_t offset, const char* data, std::size_t count) {
                      if (::pwrite(fd, data, count, offset) != static_cast<ssize_t>(count))
                          throw std::runtime_error("write failed");
                  }) {}

    bool Consumed(std::size_t n)
    {
        in_ += n;
        const std::uint64_t due = in_ * num_ / den_; // output owed for the input so far
        while (made_ < due) {
            if (buf_ == nullptr)
                buf_ = writer_.Acquire();
            const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(due - made_, kBuffer - len_));
            std::memcpy(buf_ + len_, fill_.data(), piece);
            len_ += piece;
            made_ += piece;
            if (len_ == kBuffer)
                Queue();
        }
        return true;
    }
    bool Finish()
    {
        Queue();
        writer_.Drain();
        return true;
    }

private:
    static constexpr std::size_t kBuffer = tarvimo::platform::BufferedFileStream::kWriteBufferSize;
    void Queue()
    {
        if (buf_ == nullptr)
            return;
        writer_.Submit(buf_, static_cast<std::int64_t>(made_ - len_), len_);
        buf_ = nullptr;
        len_ = 0;
    }

    std::uint64_t num_, den_, in_ = 0, made_ = 0;
    std::vector<char> fill_;
    tarvimo::platform::WriteBehind writer_;
    char* buf_ = nullptr;
    std::size_t len_ = 0;
};

template <class Writer>
bool ByRead(int in, Writer& out)
{
    std::vector<char> buf(kChunk);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!out.Consumed(static_cast<std::size_t>(n)))
            return false;
    }
}

bool ByMap(int in, ScaledWriter& out, volatile unsigned& sink)
{
    struct stat st {};
    if (::fstat(in, &st) != 0)
        return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0)
        return true;
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
    if (map == MAP_FAILED)
        return false;
    const auto* p = static_cast<const unsigned char*>(map);
    for (std::size_t at = 0; at < size; at += kChunk) {
        const std::size_t n = size - at < kChunk ? size - at : kChunk;
        for (std::size_t i = 0; i < n; i += 4096)
            sink = sink + p[at + i];
        if (!out.Consumed(n))
            return false;
    }
    return ::munmap(map, size) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc == 6 ? argv[1] : "";
    if (mode != "read" && mode != "mmap" && mode != "behind") {
        std::fputs("usage: io_floor read|mmap|behind INPUT OUTPUT NUM DEN\n", stderr);
        return 2;
    }
    const int in = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const auto num = std::strtoull(argv[4], nullptr, 10);
    const auto den = std::strtoull(argv[5], nullptr, 10);
    if (in < 0 || out < 0 || num == 0 || den == 0) {
        std::perror("io_floor");
        return 1;
    }
    bool ok = false;
    if (mode == "behind") {
        BehindWriter writer(out, num, den);
        try {
            ok = ByRead(in, writer) && writer.Finish();
        } catch (const std::exception&) {
            ok = false;
        }
    } else {
        ScaledWriter writer(out, num, den);
        volatile unsigned sink = 0;
        ok = mode == "read" ? ByRead(in, writer) : ByMap(in, writer, sink);
    }
    if (!ok || ::close(out) != 0) {
        std::perror("io_floor");
        return 1;
    }
    return 0;
}
