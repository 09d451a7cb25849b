#include "mail/YencBody.h"

#include <algorithm>

#include "codec/Crc32.h"

namespace tarvimo::mail {
namespace {

constexpr std::size_t kLeastChars = 1024;
constexpr std::size_t kLeastRoom = 64 * 1024;

} // namespace

bool YencBody::Doubled(std::string_view text) const {
    if (!lineLength_ || *lineLength_ == 0 || !text.starts_with("..") || text.size() <= *lineLength_)
        return false;
    const auto n = static_cast<std::size_t>(*lineLength_); // below text.size()
    const bool closingEscape = text.size() == n + 1 && text[n - 1] == '=';
    return !closingEscape;
}

void YencBody::Put(std::uint8_t* room, std::size_t n, Output& out) {
    crc_ = codec::Crc32(crc_, room, n);
    bytes_ += n;
    out.Commit(n);
}

const char* YencBody::Take(const Line& line, Output& out) {
    std::string_view text = line.text;
    if (line.head && line.whole && Doubled(text))
        text.remove_prefix(1);
    std::uint8_t* room = out.Room(text.size());
    const std::size_t n = codec::DecodeYencPiece(text, room, escape_);
    midLine_ = !line.whole;
    if (line.whole && escape_) {
        escape_ = false; // the damaged line is left out (of a long one, its last piece)
        return "escape at the end of a line";
    }
    Put(room, n, out);
    return nullptr;
}

bool YencBody::TakeLines(const codec::YencKernels& kernels, LineSource& lines, Output& out) {
    if (midLine_)
        return false;
    // A few lines at least; the output is written out only when less than a good stretch of
    // room is left, so that a kernel stopping often still makes large writes.
    const std::string_view buffered = lines.Buffered(kLeastChars);
    std::uint8_t* room = out.Room(std::min(buffered.size(), kLeastRoom));
    const std::size_t avail = std::min(buffered.size(), out.RoomLeft());
    const codec::YencTaken taken = kernels.decodeLines(buffered.data(), avail, room);
    if (taken.lines == 0)
        return false;
    Put(room, taken.bytes, out);
    lines.Advance(taken.chars, taken.lines);
    return true;
}

} // namespace tarvimo::mail
