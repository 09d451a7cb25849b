// The codec's own speed, apart from file I/O: Encode and Decode of each method over streams in
// memory, through the plain path and the fast path; and the fast path's line kernels alone,
// portable and vector, to show what the vector unit buys. Throughput counts the binary bytes,
// so encode and decode figures compare directly.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>

#include "codec/Kernels.h"
#include "codec/TextCodec.h"
#include "codec/Crc32.h"
#include "codec/Yenc.h"

namespace tarvimo {
namespace {

constexpr std::size_t kInputBytes = 8 * 1024 * 1024;

const std::string& RandomInput() {
    static const std::string bytes = [] {
        std::mt19937_64 random(20260101);
        std::string b(kInputBytes, '\0');
        for (char& c : b)
            c = static_cast<char>(random() & 0xFF);
        return b;
    }();
    return bytes;
}

// The encoder's own text of the random input, made once through the plain path.
std::string EncodedText(UUMethods method) {
    TMemoryStream in(RandomInput());
    TMemoryStream out;
    TTextCodec codec;
    codec.Method = method;
    codec.FastPath = false;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Encode();
    return out.Bytes();
}

const std::string& Text(UUMethods method) {
    static const std::string uu = EncodedText(uuCode);
    static const std::string mime = EncodedText(uuBase64);
    return method == uuCode ? uu : mime;
}

void BM_Encode(benchmark::State& state, UUMethods method, bool fast) {
    TMemoryStream in(RandomInput());
    TMemoryStream out;
    TTextCodec codec;
    codec.Method = method;
    codec.FastPath = fast;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    for (auto _ : state) {
        out.SetPosition(0);
        codec.Encode();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    if (out.Bytes() != Text(method))
        state.SkipWithError("encoded text differs from the plain path's");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputBytes));
}

void BM_Decode(benchmark::State& state, UUMethods method, bool fast) {
    TMemoryStream in(Text(method));
    TMemoryStream out;
    TTextCodec codec;
    codec.Method = method;
    codec.FastPath = fast;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.OnMessage = [&state](const std::string&) { state.SkipWithError("unexpected report"); };
    for (auto _ : state) {
        in.SetPosition(0);
        out.SetPosition(0);
        codec.Decode();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    if (out.Bytes() != RandomInput())
        state.SkipWithError("decoded bytes differ from the input");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputBytes));
}

// Whole lines only, straight from memory to memory: the part a vector unit can speed up.
void BM_KernelEncode(benchmark::State& state, const codec::LineKernels* kernels, bool uu) {
    if (kernels == nullptr) {
        state.SkipWithError("this processor or build lacks these kernels");
        return;
    }
    const std::size_t lines = kInputBytes / 45;
    const auto* in = reinterpret_cast<const std::uint8_t*>(RandomInput().data());
    std::string text(lines * 63, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernels->encodeLines(in, lines, text.data(), uu));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines * 45));
}

void BM_KernelDecode(benchmark::State& state, const codec::LineKernels* kernels, bool uu) {
    if (kernels == nullptr) {
        state.SkipWithError("this processor or build lacks these kernels");
        return;
    }
    const std::size_t lines = kInputBytes / 45;
    const std::string& text = Text(uu ? uuCode : uuBase64);
    std::string bytes(lines * 45 + 48, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    bool ok = true;
    for (auto _ : state) {
        ok &= kernels->decodeLines(text.data(), text.size(), out, lines, codec::OwnShape(uu)) == lines;
        benchmark::ClobberMemory();
    }
    if (!ok || bytes.compare(0, lines * 45, RandomInput(), 0, lines * 45) != 0)
        state.SkipWithError("kernel decoded other bytes than the input");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines * 45));
}

// The random input as a yEnc writer sends it: 128 characters a line, CR LF, NUL, LF, CR and '='
// escaped, and a TAB, blank or '.' that would open or close a line.
const std::string& YencText() {
    static const std::string text = [] {
        std::string t;
        std::size_t column = 0;
        for (const char b : RandomInput()) {
            const auto c = static_cast<char>(static_cast<unsigned char>(b) + 42);
            const bool edge = column == 0 || column >= 127;
            if (c == '\0' || c == '\n' || c == '\r' || c == '=' ||
                (edge && (c == '\t' || c == ' ' || c == '.'))) {
                t += '=';
                t += static_cast<char>(c + 64);
                column += 2;
            } else {
                t += c;
                ++column;
            }
            if (column >= 128) {
                t += "\r\n";
                column = 0;
            }
        }
        return t + "\r\n";
    }();
    return text;
}

void BM_YencDecode(benchmark::State& state, const codec::YencKernels* kernels) {
    if (kernels == nullptr) {
        state.SkipWithError("this processor or build lacks these kernels");
        return;
    }
    const std::string& text = YencText();
    std::string bytes(text.size(), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::size_t got = 0;
    for (auto _ : state) {
        // As the reader does: the kernels take what they can, a line they leave goes alone.
        got = 0;
        for (std::size_t at = 0; at < text.size();) {
            const codec::YencTaken t = kernels->decodeLines(text.data() + at, text.size() - at, out + got);
            at += t.chars;
            got += t.bytes;
            if (t.lines > 0)
                continue;
            const std::size_t end = text.find('\n', at);
            bool escape = false;
            got += codec::DecodeYencPiece(std::string_view(text).substr(at, end - at), out + got, escape);
            at = end + 1;
        }
        benchmark::ClobberMemory();
    }
    if (got != kInputBytes || bytes.compare(0, got, RandomInput()) != 0)
        state.SkipWithError("kernel decoded other bytes than the input");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputBytes));
}

// The CRC-32 a yEnc part carries, over the input in pieces of `state.range(0)` bytes, as the
// reader takes it: a piece per run of lines the kernels decode.
void BM_Crc32(benchmark::State& state) {
    const std::string& input = RandomInput();
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::uint32_t crc = 0;
    for (auto _ : state) {
        crc = 0;
        for (std::size_t at = 0; at < input.size(); at += piece)
            crc = codec::Crc32(crc, input.data() + at, std::min(piece, input.size() - at));
        benchmark::DoNotOptimize(crc);
    }
    if (crc != codec::Crc32Slicing(0, input.data(), input.size()))
        state.SkipWithError("the CRC differs from the one by slicing");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Crc32)->Arg(128)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Encode, uu_plain, uuCode, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uu_fast, uuCode, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, mime_plain, uuBase64, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, mime_fast, uuBase64, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, uu_plain, uuCode, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, uu_fast, uuCode, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mime_plain, uuBase64, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mime_fast, uuBase64, true)->Unit(benchmark::kMillisecond);

// The kernel rows, one per set of kernels in the list: "Portable", "SSSE3", "AVX2"; then the yEnc
// decoder's, one per set of its kernels.
const bool kKernelRows = [] {
    for (const codec::KernelChoice& k : codec::AllKernels()) {
        for (const bool uu : {true, false}) {
            const std::string tail = std::string(uu ? "uu_" : "mime_") + std::string(k.name);
            benchmark::RegisterBenchmark(("BM_KernelEncode/" + tail).c_str(), BM_KernelEncode, k.kernels, uu)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_KernelDecode/" + tail).c_str(), BM_KernelDecode, k.kernels, uu)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const codec::YencKernelChoice& k : codec::AllYencKernels())
        benchmark::RegisterBenchmark(("BM_YencDecode/" + std::string(k.name)).c_str(), BM_YencDecode,
                                     k.kernels)
            ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
} // namespace tarvimo

BENCHMARK_MAIN();
