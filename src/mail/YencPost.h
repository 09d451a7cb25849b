#pragma once
// One yEnc post (or one part of a post in several) in a text: the line after "=ybegin" up to
// "=yend". Knows its keyword lines, decodes its data lines and makes the checks: the bytes
// against size= (or the part's begin= / end=), and the CRCs the "=yend" line gives.
#include <cstdint>
#include <optional>
#include <string>

#include "mail/LineSource.h"
#include "mail/Output.h"
#include "mail/YencBody.h"
#include "mail/YencKeywords.h"

namespace tarvimo::mail {

// What a line was to the post.
enum class YencStep {
    Data,    // data (or its =ypart line): the post goes on
    Damaged, // a damaged line: Damage() says why
    End,     // its =yend line: the post is over
    Begin,   // another post's =ybegin: this one ends without its =yend, and the line is the next's
};

class YencPost {
public:
    explicit YencPost(YencBegin begin) : begin_(std::move(begin)), body_(begin_) {}

    [[nodiscard]] const YencBegin& Header() const { return begin_; }
    [[nodiscard]] bool MultiPart() const { return begin_.part.has_value(); }
    [[nodiscard]] const std::optional<YencPart>& Part() const { return part_; }

    // A line of the post, or a piece of one.
    [[nodiscard]] YencStep Take(const Line& line, Output& out);
    // Data lines straight out of the read buffer; false when none was taken.
    [[nodiscard]] bool TakeLines(const codec::YencKernels& kernels, LineSource& lines, Output& out) {
        return (!MultiPart() || part_) && body_.TakeLines(kernels, lines, out);
    }
    [[nodiscard]] const char* Damage() const { return damage_; }

    // What is wrong with the post as read: "" when its =yend came and every check passed.
    [[nodiscard]] std::string Problem() const;
    [[nodiscard]] std::uint64_t Bytes() const { return body_.Bytes(); }
    [[nodiscard]] std::uint32_t Crc() const { return body_.Crc(); }
    // The whole file's CRC as the =yend line gives it.
    [[nodiscard]] std::optional<std::uint32_t> FileCrc() const { return end_ ? end_->crc32 : std::nullopt; }

private:
    [[nodiscard]] std::string SizeProblem() const;
    [[nodiscard]] std::string CrcProblem() const;

    YencBegin begin_;
    YencBody body_;
    std::optional<YencPart> part_;
    std::optional<YencEnd> end_;
    bool badEnd_ = false;
    const char* damage_ = nullptr;
};

} // namespace tarvimo::mail
