#pragma once
// What a text given to decode seems to hold, from its first lines: UU lines, Base64 lines, a
// mail message or none of these. decode with an OUTPUT looks at what the codec reads, so that
// text of the other method, a whole mail message or a binary file is refused instead of
// decoded to garbage.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "codec/TextCodec.h"
#include "support/Stream.h"

namespace tarvimo::cli {

class TextSniffer {
public:
    // Only this much of a text is looked at: enough lines to tell, at no cost to a long run.
    static constexpr std::size_t kSampleBytes = 256 * 1024;

    void Feed(const char* bytes, std::size_t count);
    // The text seen so far holds lines of the method, and they are most of its lines (begin,
    // end and blank lines aside).
    [[nodiscard]] bool Holds(UUMethods method) const;
    // Why a text that does not hold `method` was refused, for the user: what it seems to hold.
    [[nodiscard]] std::string Refusal(UUMethods method) const;

private:
    void Char(unsigned char c);
    void Add(unsigned char c);
    void EndLine(bool whole);
    [[nodiscard]] bool UULineValid() const;
    [[nodiscard]] bool Base64LineValid() const;

    std::size_t seen_ = 0;
    std::uint64_t lines_ = 0; // counted lines: neither blank nor begin/end lines
    std::uint64_t uuLines_ = 0;
    std::uint64_t base64Lines_ = 0;
    bool mail_ = false;
    bool pendingCr_ = false;
    bool afterZeroCount_ = false;
    // The line being read.
    std::string head_; // its first bytes, for begin/end lines and header fields
    std::size_t len_ = 0;
    bool uuChars_ = true;
    bool base64Chars_ = true;
    std::size_t pads_ = 0;
    bool firstLine_ = true;
};

// Passes reads on to the input and shows the sniffer every byte the first time it is read.
class SniffingStream final : public TStream {
public:
    SniffingStream(TStream& inner, TextSniffer& sniffer) : inner_(inner), sniffer_(sniffer) {}
    [[nodiscard]] std::int64_t Position() override { return inner_.Position(); }
    void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return inner_.Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override { return inner_.Write(buffer, count); }

private:
    TStream& inner_;
    TextSniffer& sniffer_;
    std::int64_t furthest_ = 0;
};

} // namespace tarvimo::cli
