#pragma once
// The data lines of one yEnc part: decoded into the output with their CRC kept, and the checks
// its "=yend" line asks for.
//
// A news server doubles a '.' that starts a line on the wire, and a text saved from the wire
// (a spool in wire format, a capture of the session) still holds ".." there; a text saved by a
// news reader does not. Writers keep every line but the last to the line= length, one more
// where the line closes with an escape: a line that starts with ".." and is longer than that
// allows was doubled, and one of its dots is dropped. A shorter one is taken as written (a
// part's last line cannot tell): where that was wrong the size or CRC check reports it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/Yenc.h"
#include "mail/LineSource.h"
#include "mail/Output.h"
#include "mail/YencKeywords.h"

namespace tarvimo::mail {

class YencBody {
public:
    explicit YencBody(const YencBegin& begin) : lineLength_(begin.line) {}

    // A data line or a piece of one; gives why it is damaged, or nullptr.
    [[nodiscard]] const char* Take(const Line& line, Output& out);
    // Whole lines straight out of the read buffer with the kernels; false when none was taken
    // (the next line is one for Take, or the buffer holds no whole line).
    [[nodiscard]] bool TakeLines(const codec::YencKernels& kernels, LineSource& lines, Output& out);

    // The bytes decoded so far and their CRC.
    [[nodiscard]] std::uint64_t Bytes() const { return bytes_; }
    [[nodiscard]] std::uint32_t Crc() const { return crc_; }

private:
    [[nodiscard]] bool Doubled(std::string_view text) const;
    void Put(std::uint8_t* room, std::size_t n, Output& out);

    std::optional<std::uint64_t> lineLength_;
    bool escape_ = false;  // a piece ended inside an escape
    bool midLine_ = false; // the last piece was not its line's last: the kernels start at a line
    std::uint64_t bytes_ = 0;
    std::uint32_t crc_ = 0;
};

} // namespace tarvimo::mail
