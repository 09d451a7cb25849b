#pragma once
// What every codec fuzz target shares: one run of the codec over memory streams, on either of
// its two paths, with everything observable about the run written down so that two runs can
// be compared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "../src/codec/BufferSize.h"
#include "../src/codec/Kernels.h"
#include "../src/codec/TextCodec.h"
#include "../src/support/Stream.h"

// The fast path's buffers at their smallest: inputs of a few KiB then cross buffer ends the way
// large files do, and a run costs no large allocation (which the sanitizers pay for in full).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarvimo::codec::SetFastBufferBytes(tarvimo::codec::kMinFastBuffer);
    return 0;
}

namespace tarvimo::fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// A memory stream whose reads deliver at most `chunk` bytes, as pipes and some devices do; the
// stream contract allows any short read before the end.
class TChunkedStream final : public TStream {
public:
    TChunkedStream(std::string_view bytes, std::size_t chunk) : inner_(bytes), chunk_(chunk) {}
    [[nodiscard]] std::int64_t Position() override { return inner_.Position(); }
    void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_.Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override
    {
        return inner_.Read(buffer, chunk_ != 0 && count > chunk_ ? chunk_ : count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override { return inner_.Write(buffer, count); }

private:
    TMemoryStream inner_;
    std::size_t chunk_;
};

template <class Codec>
concept HasTwoPaths = requires(Codec& c) { c.FastPath = true; };

// Selects the codec's path (and the fast path's line kernels, nullptr: the best there is) when
// it has more than one; a codec with one path runs it for both.
template <class Codec> void SelectPath(Codec& codec, bool fast, const codec::LineKernels* kernels)
{
    if constexpr (HasTwoPaths<Codec>) {
        codec.FastPath = fast;
        codec.Kernels = kernels;
    } else
        (void)codec, (void)fast, (void)kernels;
}

// Every set of line kernels this processor runs: each one goes through the fast path.
inline std::vector<const codec::LineKernels*> SupportedKernels()
{
    std::vector<const codec::LineKernels*> kernels;
    for (const codec::KernelChoice& k : codec::AllKernels())
        if (k.Supported())
            kernels.push_back(k.kernels);
    return kernels;
}

struct RunRecord {
    std::string output;
    std::vector<std::string> events; // begin/end events and reports, in order
    std::int64_t inputPosition = 0;
    std::int64_t outputPosition = 0;
    std::string error; // the text of an exception that left the run

    bool operator==(const RunRecord&) const = default;
};

struct RunSpec {
    UUMethods method = uuBase64;
    bool encode = false;
    bool fast = false;
    const codec::LineKernels* kernels = nullptr; // the fast path's; nullptr: the best there is
    std::int64_t inputStart = 0; // where the input stream stands when the run begins
    std::size_t chunk = 0;       // 0: reads deliver all they are asked for
};

inline RunRecord RunCodec(std::string_view input, const RunSpec& setup)
{
    RunRecord rec;
    TChunkedStream in(input, setup.chunk);
    TMemoryStream out;
    TTextCodec codec;
    SelectPath(codec, setup.fast, setup.kernels);
    codec.Method = setup.method;
    codec.OnBeginEncode = [&](TTextCodec&) { rec.events.emplace_back("begin-encode"); };
    codec.OnEndEncode = [&](TTextCodec&) { rec.events.emplace_back("end-encode"); };
    codec.OnBeginDecode = [&](TTextCodec&) { rec.events.emplace_back("begin-decode"); };
    codec.OnEndDecode = [&](TTextCodec&) { rec.events.emplace_back("end-decode"); };
    codec.OnMessage = [&](const std::string& text) { rec.events.push_back("message:" + text); };
    codec.InputStream = &in;
    codec.OutputStream = &out;
    in.SetPosition(setup.inputStart);
    try {
        if (setup.encode)
            codec.Encode();
        else
            codec.Decode();
    } catch (const std::exception& e) {
        rec.error = e.what();
    }
    rec.output = out.Bytes();
    rec.inputPosition = in.Position();
    rec.outputPosition = out.Position();
    return rec;
}

} // namespace tarvimo::fuzz
