// The codec's own speed, apart from file I/O: Encode and Decode of each method over streams in
// memory, through the plain path and the fast path. Throughput counts the binary bytes, so
// encode and decode figures compare directly.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>

#include "codec/TextCodec.h"

namespace tarvimo {
namespace {

constexpr std::size_t kInputBytes = 8 * 1024 * 1024;

const std::string& RandomInput()
{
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
std::string EncodedText(UUMethods method)
{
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

const std::string& Text(UUMethods method)
{
    static const std::string uu = EncodedText(uuCode);
    static const std::string mime = EncodedText(uuBase64);
    return method == uuCode ? uu : mime;
}

void BM_Encode(benchmark::State& state, UUMethods method, bool fast)
{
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

void BM_Decode(benchmark::State& state, UUMethods method, bool fast)
{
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

BENCHMARK_CAPTURE(BM_Encode, uu_plain, uuCode, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uu_fast, uuCode, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, mime_plain, uuBase64, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, mime_fast, uuBase64, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, uu_plain, uuCode, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, uu_fast, uuCode, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mime_plain, uuBase64, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mime_fast, uuBase64, true)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tarvimo

BENCHMARK_MAIN();
