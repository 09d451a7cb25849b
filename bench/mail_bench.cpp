// The mail reader at the I/O limit: ReadFiles over a message file, its files written to a null
// (counting) stream or to one output file, with the time it took. bench/mail.sh times it beside
// cp of the same message.
//
//   mail_bench MESSAGE [OUTPUT]   no OUTPUT: the bytes are only counted
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "mail/MailReader.h"

namespace {

using namespace tarvimo;

class FdStream final : public TStream {
public:
    explicit FdStream(int fd) : fd_(fd) {}
    std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t) override { throw std::runtime_error("no seeking"); }
    std::int64_t Size() override { return -1; }
    std::size_t Read(void* buffer, std::size_t count) override {
        const ssize_t got = ::read(fd_, buffer, count);
        if (got < 0)
            throw std::runtime_error("read failed");
        pos_ += got;
        return static_cast<std::size_t>(got);
    }
    std::size_t Write(const void* buffer, std::size_t count) override {
        if (fd_ < 0) {
            pos_ += static_cast<std::int64_t>(count);
            return count;
        }
        const char* p = static_cast<const char*>(buffer);
        for (std::size_t left = count; left > 0;) {
            const ssize_t put = ::write(fd_, p, left);
            if (put <= 0)
                throw std::runtime_error("write failed");
            p += put;
            left -= static_cast<std::size_t>(put);
        }
        pos_ += static_cast<std::int64_t>(count);
        return count;
    }

private:
    int fd_;
    std::int64_t pos_ = 0;
};

class Sink final : public mail::PartSink {
public:
    explicit Sink(TStream& out) : out_(out) {}
    TStream* Begin(const mail::PartInfo&) override { return &out_; }
    void End(const mail::PartInfo& info, const mail::PartResult& result) override {
        ++parts;
        std::fprintf(stderr, "%s: %s\n", info.name.c_str(),
                     result.complete ? "complete" : result.reason.c_str());
    }
    int parts = 0;

private:
    TStream& out_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mail_bench MESSAGE [OUTPUT]\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    const int out = argc == 3 ? ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (in < 0 || (argc == 3 && out < 0)) {
        std::perror("mail_bench");
        return 1;
    }
    FdStream input(in);
    FdStream output(out);
    Sink sink(output);
    const auto start = std::chrono::steady_clock::now();
    mail::ReadFiles(input, sink, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (out >= 0 && ::close(out) != 0) {
        std::perror("mail_bench: close");
        return 1;
    }
    std::printf("%.3f s, %lld bytes read, %lld written, %d part(s), %.0f MiB/s of text\n", seconds,
                static_cast<long long>(input.Position()), static_cast<long long>(output.Position()),
                sink.parts, static_cast<double>(input.Position()) / seconds / 1048576.0);
    return 0;
}
