#include "TextCodec.h"

#include <cstring>

#include "CodecIO.h"
#include "CodecText.h"
#include "Kernels.h"
#include "LineRules.h"
#include "Tables.h"

namespace tarvimo {

namespace {

// ReadLine's work; gives how many bytes the line used (0 only at the end of the data). Once the
// line held passes kHeldLine characters without its LF, `spill` is handed what is held and
// gives how many of those characters it is done with; `line` then ends up with the rest.
template <class Spill> std::int64_t ReadLineInto(TStream& stream, std::string& line, Spill&& spill) {
    line.clear();
    const std::int64_t start = stream.Position();
    std::int64_t used = 0;
    char chunk[200];
    for (;;) {
        const std::size_t n = stream.Read(chunk, sizeof chunk);
        if (n == 0)
            break;
        if (const void* lf = std::memchr(chunk, '\n', n)) {
            const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk);
            line.append(chunk, k);
            used += static_cast<std::int64_t>(k) + 1;
            stream.SetPosition(start + used);
            break;
        }
        line.append(chunk, n);
        used += static_cast<std::int64_t>(n);
        if (line.size() > codec::kHeldLine)
            line.erase(0, spill(std::string_view(line)));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return used;
}

} // namespace

void TTextCodec::LoadAlphabet() {
    const auto& source = Method == uuCode ? codec::kUUAlphabet : codec::kMimeAlphabet;
    std::memcpy(Alphabet.data(), source.data(), Alphabet.size());
}

char TTextCodec::SixBitsToChar(std::uint8_t value) const {
    return Alphabet[value & 63u];
}

std::uint8_t TTextCodec::UUCharValue(char c) {
    return codec::UUValue(c);
}

std::string TTextCodec::ReadLine(TStream& stream) {
    std::string line;
    (void)ReadLineInto(stream, line, [](std::string_view) { return std::size_t{0}; });
    return line;
}

const codec::LineKernels& TTextCodec::ChosenKernels() const {
    return Kernels != nullptr ? *Kernels : codec::BestKernels();
}

void TTextCodec::Report(const std::string& text) {
    if (OnMessage)
        OnMessage(text);
}

void TTextCodec::Encode() {
    InputStream->SetPosition(0);
    if (OnBeginEncode)
        OnBeginEncode(*this);
    // However the run ends, the output is set back to its start and the end event is called.
    const auto finish = [this] {
        OutputStream->SetPosition(0);
        if (OnEndEncode)
            OnEndEncode(*this);
    };
    try {
        LoadAlphabet();
        if (FastPath)
            EncodeFast();
        else
            EncodePlain();
        if (Method == uuCode) {
            const char closing[3] = {SixBitsToChar(0), '\r', '\n'};
            codec::WriteAll(*OutputStream, closing, sizeof closing);
        }
    } catch (...) {
        finish();
        throw;
    }
    // The end event says the run is done: not before the output has taken every byte. A full
    // disk met only here goes to the caller without it.
    OutputStream->Flush();
    finish();
}

void TTextCodec::EncodePlain() {
    TStream& in = *InputStream;
    std::uint8_t block[codec::kLineBytes];
    char line[codec::kMaxLineChars];
    while (in.Position() < in.Size()) {
        std::size_t n = 0;
        codec::FillBlock(in, block, sizeof block, n);
        if (n == 0)
            break;
        codec::WriteAll(*OutputStream, line, codec::MakeLine(block, n, Alphabet, Method, line));
    }
}

void TTextCodec::Decode() {
    if (OnBeginDecode)
        OnBeginDecode(*this);
    if (Method == uuBase64)
        DecodeMime();
    else
        DecodeUU();
    OutputStream->Flush(); // as at the end of Encode
    if (OnEndDecode)
        OnEndDecode(*this);
}

void TTextCodec::DecodeMime() {
    if (FastPath)
        DecodeFast();
    else
        DecodeMimePlain();
}

void TTextCodec::DecodeUU() {
    if (FastPath)
        DecodeFast();
    else
        DecodeUUPlain();
}

void TTextCodec::DecodeMimePlain() {
    TStream& in = *InputStream;
    TStream& out = *OutputStream;
    const auto put = [&out](std::uint8_t b) { codec::WriteAll(out, &b, 1); };
    std::string line;
    for (;;) {
        codec::MimeLine rules;
        const auto spill = [&](std::string_view held) { return rules.Feed(held, true, put); };
        if (ReadLineInto(in, line, spill) == 0 && in.Position() < in.Size())
            codec::ThrowReadStalled(in.Position());
        (void)rules.Feed(line, false, put);
        if (rules.Ends())
            return;
        if (in.Position() >= in.Size())
            return;
    }
}

void TTextCodec::DecodeUUPlain() {
    TStream& in = *InputStream;
    TStream& out = *OutputStream;
    const auto put = [&out](std::uint8_t b) { codec::WriteAll(out, &b, 1); };
    std::string line;
    for (;;) {
        codec::UULine head;
        const auto spill = [&head](std::string_view held) { return head.Feed(held); };
        if (ReadLineInto(in, line, spill) == 0 && in.Position() < in.Size())
            codec::ThrowReadStalled(in.Position());
        if (codec::DecodeUULine(head.Line(line), put) == codec::UULineKind::ZeroCount) {
            codec::UULine next;
            (void)ReadLineInto(in, line, [&next](std::string_view held) { return next.Feed(held); });
            if (next.Line(line) != codec::kEndLine)
                Report(CodecText::NoEndLine);
        }
        if (in.Position() >= in.Size())
            return;
    }
}

} // namespace tarvimo
