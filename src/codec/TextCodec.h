#pragma once
// TTextCodec: turns the bytes of one stream into UU or MIME (Base64) text lines on another,
// and back. It knows nothing of files or windows; the caller owns both streams.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "../support/Stream.h"

namespace tarvimo {

namespace codec {
struct LineKernels;
}

enum UUMethods : std::uint8_t { uuBase64 = 0, uuCode = 1 };

class TTextCodec;
// A handler bound to its owner; the codec always passes itself as the sender.
using TNotifyEvent = std::function<void(TTextCodec& Sender)>;
// Shows a report (" No end line.") and returns when the user has seen it.
using TMessageEvent = std::function<void(const std::string& Text)>;

class TTextCodec {
public:
    TNotifyEvent OnBeginEncode;
    TNotifyEvent OnEndEncode;
    TNotifyEvent OnBeginDecode;
    TNotifyEvent OnEndDecode;
    TMessageEvent OnMessage;
    std::array<char, 64> Alphabet{};
    TStream* InputStream = nullptr;  // borrowed
    TStream* OutputStream = nullptr; // borrowed
    UUMethods Method = uuBase64;
    // Whole lines of the encoder's own shape go through batched reads, table lookups and
    // large writes. Both settings give the same bytes, events, reports and stream positions;
    // the plain one is the reference the fast one is tested against. (One exception, under a
    // failing device only: a read that fails in the middle of a line too long to hold, see
    // kHeldLine, may find the two part-way through that line at different points, so they
    // may have written different amounts of its bytes before the error.)
    bool FastPath = true;
    // The fast path's line kernels, one of those codec::AllKernels() lists as supported;
    // nullptr: the widest this processor runs. Every choice gives the same results.
    const codec::LineKernels* Kernels = nullptr;

    void Encode();
    void Decode();

    // Internal steps, public so tests can pin them.
    void LoadAlphabet();
    [[nodiscard]] char SixBitsToChar(std::uint8_t value) const;
    [[nodiscard]] static std::uint8_t UUCharValue(char c);
    // One line: every byte up to the next LF, less a CR right before it; a last line needs no
    // LF. The stream is left just past what the line used. At the end it gives "".
    [[nodiscard]] static std::string ReadLine(TStream& stream);
    void DecodeMime();
    void DecodeUU();

private:
    void EncodePlain();
    void EncodeFast();
    void DecodeMimePlain();
    void DecodeUUPlain();
    void DecodeFast();
    [[nodiscard]] const codec::LineKernels& ChosenKernels() const;
    void Report(const std::string& text);
};

} // namespace tarvimo
