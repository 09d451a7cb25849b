// The mail reader at the I/O limit: ReadFiles over a message file, its files written to a null
// (counting) stream or to one output file through the file streams tarvimo-cli uses, with the
// time it took. bench/mail.sh times it beside
// cp of the same message.
//
//   mail_bench MESSAGE [OUTPUT]   no OUTPUT: the bytes are only counted
//   MAIL_BENCH_BUFFER_KIB=N       the reader's read and output buffers, N KiB each
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "mail/MailReader.h"
#include "platform/Platform.h"

namespace {

using namespace tarvimo;

// Counts what is written and keeps none of it.
class NullStream final : public TStream {
public:
    std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override { pos_ = pos; }
    std::int64_t Size() override { return pos_; }
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t count) override {
        pos_ += static_cast<std::int64_t>(count);
        return count;
    }

private:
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
    try {
        // The file streams tarvimo-cli uses: large reads, the output written behind on a thread.
        const std::unique_ptr<TStream> input = platform::OpenFileRead(argv[1]);
        NullStream null;
        const std::unique_ptr<TStream> file = argc == 3 ? platform::CreateFileWrite(argv[2]) : nullptr;
        TStream& output = file ? *file : null;
        Sink sink(output);
        const auto start = std::chrono::steady_clock::now();
        mail::ReadOptions options;
        if (const char* kib = std::getenv("MAIL_BENCH_BUFFER_KIB"))
            options.bufferBytes = std::strtoull(kib, nullptr, 10) * 1024;
        mail::ReadFiles(*input, sink, options);
        output.Flush();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t read = input->Position();
        const std::int64_t written = output.Position();
        std::printf("%.3f s, %lld bytes read, %lld written, %d part(s), %.0f MiB/s of text\n", seconds,
                    static_cast<long long>(read), static_cast<long long>(written), sink.parts,
                    static_cast<double>(read) / seconds / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mail_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
