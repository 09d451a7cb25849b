#include "TextSniffer.h"

#include <algorithm>
#include <utility>

namespace tarvimo::cli {
namespace {

constexpr std::size_t kHeadBytes = 16;

[[nodiscard]] bool Base64Char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// "Name:" at the start of a line: a header field of a mail message or news post.
[[nodiscard]] bool HeaderField(const std::string& head) {
    const auto colon = head.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    return std::all_of(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// The lines around the data that both methods' wrappers add.
[[nodiscard]] bool WrapperLine(const std::string& head, std::size_t len) {
    return head.starts_with("begin ") || head.starts_with("begin-base64 ") || (head == "end" && len == 3) ||
           (head == "====" && len == 4);
}

} // namespace

void TextSniffer::Feed(const char* bytes, std::size_t count) {
    const std::size_t take = std::min(count, kSampleBytes - seen_);
    for (std::size_t i = 0; i < take; ++i)
        Char(static_cast<unsigned char>(bytes[i]));
    seen_ += take;
}

void TextSniffer::Char(unsigned char c) {
    if (pendingCr_) {
        pendingCr_ = false;
        if (c == '\n') {
            EndLine(true);
            return;
        }
        Add('\r'); // a CR inside a line is a byte like any other
    }
    if (c == '\r') {
        pendingCr_ = true;
    } else if (c == '\n') {
        EndLine(true);
    } else {
        Add(c);
    }
}

void TextSniffer::Add(unsigned char c) {
    if (head_.size() < kHeadBytes)
        head_ += static_cast<char>(c);
    ++len_;
    if (c < 0x20 || c > 0x60)
        uuChars_ = false;
    if (c == '=') {
        ++pads_;
    } else if (!Base64Char(c) || pads_ > 0) {
        base64Chars_ = false;
    }
}

bool TextSniffer::UULineValid() const {
    if (!uuChars_ || len_ == 0)
        return false;
    if (len_ == 1)
        return head_[0] == '`' || head_[0] == ' ';
    const std::size_t n = (static_cast<unsigned char>(head_[0]) - 0x20u) & 0x3Fu;
    const std::size_t body = len_ - 1;
    // A zero count ends the data whatever follows it; some encoders pad the last group and add
    // a check character.
    return n == 0 || (body >= (4 * n + 2) / 3 && body <= 4 * ((n + 2) / 3) + 2);
}

bool TextSniffer::Base64LineValid() const {
    return base64Chars_ && pads_ <= 2 && len_ > pads_ && (len_ % 4 == 0 || len_ >= 16);
}

void TextSniffer::EndLine(bool whole) {
    const bool blank = len_ == 0;
    if (firstLine_ && !blank) {
        mail_ = head_.starts_with("From ") || HeaderField(head_);
        firstLine_ = false;
    }
    // The line after a UU zero-count line is where the end line belongs: whatever it is, the
    // decoder only says whether it is there.
    const bool endPlace = std::exchange(afterZeroCount_, false);
    if (!blank && !endPlace && !WrapperLine(head_, len_)) {
        ++lines_;
        const bool uu = UULineValid() || (!whole && uuChars_);
        uuLines_ += uu ? 1 : 0;
        base64Lines_ += Base64LineValid() || (!whole && base64Chars_) ? 1 : 0;
        afterZeroCount_ = uu && (head_[0] == '`' || head_[0] == ' ');
    }
    head_.clear();
    len_ = 0;
    uuChars_ = base64Chars_ = true;
    pads_ = 0;
}

bool TextSniffer::Holds(UUMethods method) const {
    // A line cut off where the sample ends counts by what of it was seen.
    TextSniffer last = *this;
    if (last.pendingCr_)
        last.Char('\n');
    else if (last.len_ > 0)
        last.EndLine(seen_ < kSampleBytes);
    const std::uint64_t good = method == uuCode ? last.uuLines_ : last.base64Lines_;
    return good > 0 && 2 * good >= last.lines_;
}

std::string TextSniffer::Refusal(UUMethods method) const {
    const bool uu = method == uuCode;
    std::string text = std::string("holds no ") + (uu ? "UU" : "Base64") + " text";
    if (mail_)
        return text + "; it seems to be a mail message or news post: take its files out with "
                      "'tarvimo-cli extract'";
    const UUMethods other = uu ? uuBase64 : uuCode;
    if (Holds(other))
        return text + "; it seems to hold " + (uu ? "Base64 (try --mime)" : "UU (try --uu)");
    return text + "; it seems to hold neither method's lines";
}

std::size_t SniffingStream::Read(void* buffer, std::size_t count) {
    const std::int64_t at = inner_.Position();
    const std::size_t n = inner_.Read(buffer, count);
    const std::int64_t end = at + static_cast<std::int64_t>(n);
    if (end > furthest_) {
        const std::int64_t from = std::max(at, furthest_);
        sniffer_.Feed(static_cast<const char*>(buffer) + (from - at), static_cast<std::size_t>(end - from));
        furthest_ = end;
    }
    return n;
}

} // namespace tarvimo::cli
