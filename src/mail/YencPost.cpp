/*
 * Sorts the lines of one yEnc post into keyword lines and data, then judges the result. Take fills
 * in the part range and the end line and hands the rest to the body, which counts and checksums
 * the bytes. Problem compares the two sides once the lines are through.
 */
#include "mail/YencPost.h"

#include <cstdio>

namespace tarvimo::mail {
namespace {

// Eight digits with leading zeros, plus the terminating NUL, fill the 9 characters.
[[nodiscard]] std::string HexCrc(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

} // namespace

YencStep YencPost::Take(const Line& line, Output& out) {
    if (line.head && line.text.starts_with("=y")) {
        if (IsYencKeyword(line.text, "=ybegin"))
            return YencStep::Begin;
        // No blank is asked for here, so "=yendx" also ends the post, but as a damaged end line
        // that Problem reports.
        if (line.text.starts_with("=yend")) {
            end_ = ParseYend(line.text);
            badEnd_ = !end_;
            return YencStep::End;
        }
        // Some writers give =ypart in a post of one part too: it is taken, and size= decides.
        if (IsYencKeyword(line.text, "=ypart") && !part_) {
            part_ = ParseYpart(line.text);
            if (!part_) {
                damage_ = "damaged =ypart line";
                return YencStep::Damaged;
            }
            return YencStep::Data;
        }
    }
    if (MultiPart() && !part_) {
        damage_ = "no =ypart line";
        return YencStep::Damaged;
    }
    // A good data line resets the reason to nullptr.
    damage_ = body_.Take(line, out);
    return damage_ != nullptr ? YencStep::Damaged : YencStep::Data;
}

// Reads `end_` and, for a part, `part_` unchecked, so Problem must test both first. For begin=1
// end=100 it expects 100 + 1 - 1 = 100 bytes.
std::string YencPost::SizeProblem() const {
    const std::uint64_t bytes = body_.Bytes();
    std::uint64_t expected = begin_.size;
    if (MultiPart())
        expected = part_->end + 1 - part_->begin;
    if (bytes != expected)
        return "size: " + std::to_string(expected) + " bytes expected, " + std::to_string(bytes) + " decoded";
    if (end_->size && *end_->size != bytes)
        return "size: =yend gives " + std::to_string(*end_->size) + " bytes, " + std::to_string(bytes) +
               " decoded";
    return "";
}

std::string YencPost::CrcProblem() const {
    if (end_->pcrc32 && *end_->pcrc32 != body_.Crc())
        return "CRC-32 of the part: =yend gives pcrc32=" + HexCrc(*end_->pcrc32) + ", the bytes have " +
               HexCrc(body_.Crc());
    // crc32 covers the whole file, so one part's bytes can't be held against it.
    if (end_->crc32 && !MultiPart() && *end_->crc32 != body_.Crc())
        return "CRC-32: =yend gives crc32=" + HexCrc(*end_->crc32) + ", the bytes have " +
               HexCrc(body_.Crc());
    return "";
}

std::string YencPost::Problem() const {
    if (!end_)
        return badEnd_ ? "damaged =yend line" : "no =yend line";
    if (MultiPart() && !part_)
        return "no =ypart line";
    if (end_->part && begin_.part && *end_->part != *begin_.part)
        return "=yend names part " + std::to_string(*end_->part) + ", =ybegin part " +
               std::to_string(*begin_.part);
    // Size goes before CRC: missing bytes would normally upset the CRC too, and the size says
    // more.
    if (std::string size = SizeProblem(); !size.empty())
        return size;
    return CrcProblem();
}

} // namespace tarvimo::mail
