#pragma once
// BinHex 4.0: after the line "(This file must be converted with BinHex 4.0)", a text framed by
// ':' in a 64-character alphabet of its own, holding a run-length coded stream (0x90 repeats the
// byte before it; 0x90 0x00 is 0x90 itself) of: a header (the name, type and creator, flags,
// the two forks' lengths) and its CRC, the data fork and its CRC, the resource fork and its CRC.
// The CRCs are CRC-16/XMODEM, big-endian. Only the data fork is written; the resource fork, a
// Macintosh file's other half, is checked and left out.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mail/Output.h"

namespace tarvimo::mail {

// The line that starts a BinHex text (it may stand after other text on its line).
[[nodiscard]] bool IsBinHexStart(std::string_view line);

struct BinHexHeader {
    std::string name; // raw bytes, as the Macintosh wrote them
    std::uint32_t dataLength = 0;
    std::uint32_t resourceLength = 0;
};

// CRC-16/XMODEM (poly 0x1021, start 0), as BinHex uses it.
[[nodiscard]] std::uint16_t Crc16(std::uint16_t crc, std::uint8_t byte);

class BinHexBody {
public:
    // Called once the header has come and its CRC matched, before any byte of the data fork.
    using HeaderReady = std::function<void(const BinHexHeader&)>;

    // One line after the start line: lines before the opening ':' are passed over, the data
    // runs to the closing ':'. nullptr when taken, else why the body is damaged; a damaged body
    // takes nothing more (its run-length coding and CRCs run across lines).
    [[nodiscard]] const char* Feed(std::string_view line, Output& out, const HeaderReady& ready);
    // The closing ':' has come (or the body is damaged): no more lines are wanted.
    [[nodiscard]] bool Ended() const { return ended_ || damaged_ != nullptr; }
    [[nodiscard]] bool Started() const { return started_; }
    // At the body's end: nullptr when every part of it came whole with matching CRCs.
    [[nodiscard]] const char* Finish() const;
    [[nodiscard]] const BinHexHeader& Header() const { return header_; }

private:
    enum class Stage { Header, HeaderCrc, Data, DataCrc, Resource, ResourceCrc, Done };

    void Char(unsigned value, Output& out, const HeaderReady& ready);
    void Decoded(std::uint8_t byte, Output& out, const HeaderReady& ready);
    void Byte(std::uint8_t byte, Output& out, const HeaderReady& ready);
    void Fail(const char* why) {
        if (damaged_ == nullptr)
            damaged_ = why;
    }

    bool started_ = false;
    bool ended_ = false;
    const char* damaged_ = nullptr;
    unsigned bits_ = 0;
    unsigned nbits_ = 0;
    // Run-length state.
    bool marker_ = false;
    std::uint8_t last_ = 0;
    // The stream's stages.
    Stage stage_ = Stage::Header;
    std::string head_; // the header's bytes, at most 1 + 63 + 20
    std::uint32_t left_ = 0;
    std::uint16_t crc_ = 0;
    std::uint16_t stored_ = 0;
    unsigned crcBytes_ = 0;
    BinHexHeader header_;
};

} // namespace tarvimo::mail
