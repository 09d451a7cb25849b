/*
 * Decodes BinHex text line by line into a file's header and data fork. Feed turns characters into
 * 6-bit values, Char packs them into bytes, Decoded expands the runs, and Byte walks through the
 * header, data and resource stages, each followed by its CRC. All of this state lives in the body
 * between calls, so lines must arrive in order. The first damage is kept and stops the decoding,
 * and Finish tells at the end whether the text was complete.
 */
#include "mail/BinHex.h"

#include <array>

namespace tarvimo::mail {
namespace {

constexpr std::string_view kAlphabet = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr std::string_view kStart = "(This file must be converted with BinHex";
constexpr std::uint8_t kRepeat = 0x90;
// The header's bytes after the name: version, type, creator, flags, the two lengths.
constexpr std::size_t kHeaderTail = 1 + 4 + 4 + 2 + 4 + 4;

constexpr std::array<signed char, 256> MakeValues() {
    std::array<signed char, 256> values{};
    // 0 is the value of a real character, '!', so characters outside the alphabet need -1 to be
    // told apart.
    for (auto& v : values)
        v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> kValues = MakeValues();

// Needs four bytes from `at` on. The cast to an unsigned byte stops a byte of 0x80 or more from
// spreading its sign over the higher bits.
[[nodiscard]] std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

} // namespace

bool IsBinHexStart(std::string_view line) {
    return line.find(kStart) != std::string_view::npos;
}

std::uint16_t Crc16(std::uint16_t crc, std::uint8_t byte) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int k = 0; k < 8; ++k)
        crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

// Takes a line without its LF, which is not skipped and would count as out of the alphabet once
// the data has started. Lines before the first one that opens with ':' (after blanks) are ignored,
// and the next ':' ends the data.
const char* BinHexBody::Feed(std::string_view line, Output& out, const HeaderReady& ready) {
    if (Ended())
        return damaged_;
    std::size_t at = 0;
    if (!started_) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at == line.size() || line[at] != ':')
            return nullptr; // text before the data
        started_ = true;
        ++at;
    }
    for (; at < line.size() && damaged_ == nullptr; ++at) {
        const char c = line[at];
        if (c == ':') {
            ended_ = true;
            return nullptr;
        }
        if (c == ' ' || c == '\t' || c == '\r')
            continue;
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) {
            Fail("character out of alphabet");
            break;
        }
        Char(static_cast<unsigned>(value), out, ready);
    }
    return damaged_;
}

void BinHexBody::Char(unsigned value, Output& out, const HeaderReady& ready) {
    bits_ = (bits_ << 6) | value;
    nbits_ += 6;
    if (nbits_ >= 8) {
        nbits_ -= 8;
        Decoded(static_cast<std::uint8_t>(bits_ >> nbits_), out, ready);
        // Keeps only the bits not yet handed on. Over four characters the count left goes 6, 4, 2,
        // 0, so they make three bytes and `bits_` never grows past 12 bits.
        bits_ &= (1u << nbits_) - 1;
    }
}

// The marker may arrive in one line and its count in the next, so `marker_` remembers it. The
// count includes the byte already delivered: 41 90 04 gives 41 four times, three of them from the
// loop. A count of 0 stands for a literal 0x90, which a later run can repeat.
void BinHexBody::Decoded(std::uint8_t byte, Output& out, const HeaderReady& ready) {
    if (marker_) {
        marker_ = false;
        if (byte == 0) {
            last_ = kRepeat;
            Byte(kRepeat, out, ready);
            return;
        }
        for (unsigned n = 1; n < byte && damaged_ == nullptr; ++n)
            Byte(last_, out, ready);
        return;
    }
    if (byte == kRepeat) {
        marker_ = true;
        return;
    }
    last_ = byte;
    Byte(byte, out, ready);
}

void BinHexBody::Byte(std::uint8_t byte, Output& out, const HeaderReady& ready) {
    // Returns true only for a mismatch. False means either that the second byte is still to come
    // or that the CRC matched, so callers look at `stage_` to see whether it moved on.
    auto crcByte = [&](Stage next) {
        stored_ = static_cast<std::uint16_t>((stored_ << 8) | byte);
        if (++crcBytes_ < 2)
            return false;
        crcBytes_ = 0;
        if (stored_ != crc_)
            return true;
        crc_ = 0;
        stage_ = next;
        return false;
    };
    switch (stage_) {
    case Stage::Header:
        head_.push_back(static_cast<char>(byte));
        crc_ = Crc16(crc_, byte);
        // Checked on the first byte, so a bad length fails at once and the header can never grow
        // beyond 1 + 63 + 19 bytes.
        if (head_.size() == 1 && (byte < 1 || byte > 63)) {
            Fail("name length out of range");
        } else if (head_.size() == 1 + static_cast<std::uint8_t>(head_[0]) + kHeaderTail) {
            const std::size_t n = static_cast<std::uint8_t>(head_[0]);
            header_.name = head_.substr(1, n);
            // Version, type, creator and flags take 11 bytes after the name. With a 5-letter name
            // the header is 25 bytes long, the data length sits at 17 and the resource length at
            // 21.
            header_.dataLength = BigEndian(head_, 1 + n + 11);
            header_.resourceLength = BigEndian(head_, 1 + n + 15);
            // The CRC is taken over the bytes followed by two zero bytes.
            crc_ = Crc16(Crc16(crc_, 0), 0);
            stage_ = Stage::HeaderCrc;
        }
        return;
    case Stage::HeaderCrc:
        if (crcByte(Stage::Data)) {
            Fail("header CRC does not match");
            return;
        }
        if (stage_ == Stage::Data) {
            // Called once the header's CRC has matched and before the first Put, so the receiver
            // knows name and lengths ahead of the data.
            ready(header_);
            left_ = header_.dataLength;
            // An empty fork has no bytes to count down, so its stage is skipped; entering it would
            // decrement 0 and wrap.
            if (left_ == 0)
                crc_ = Crc16(Crc16(crc_, 0), 0), stage_ = Stage::DataCrc;
        }
        return;
    case Stage::Data:
        // Bytes go out before the fork's CRC is known, so a mismatch is reported only after the
        // output has them.
        out.Put(byte);
        crc_ = Crc16(crc_, byte);
        if (--left_ == 0) {
            crc_ = Crc16(Crc16(crc_, 0), 0);
            stage_ = Stage::DataCrc;
        }
        return;
    case Stage::DataCrc:
        if (crcByte(Stage::Resource)) {
            Fail("data fork CRC does not match");
            return;
        }
        if (stage_ == Stage::Resource) {
            left_ = header_.resourceLength;
            if (left_ == 0)
                crc_ = Crc16(Crc16(crc_, 0), 0), stage_ = Stage::ResourceCrc;
        }
        return;
    case Stage::Resource:
        // The resource fork is counted and checksummed but not written to the output.
        crc_ = Crc16(crc_, byte);
        if (--left_ == 0) {
            crc_ = Crc16(Crc16(crc_, 0), 0);
            stage_ = Stage::ResourceCrc;
        }
        return;
    case Stage::ResourceCrc:
        if (crcByte(Stage::Done))
            Fail("resource fork CRC does not match");
        return;
    case Stage::Done:
        return; // padding after the last CRC
    }
}

// The order picks the most telling message: damage first, then data that never began, then a
// missing ':', and only then the stage at which closed data fell short.
const char* BinHexBody::Finish() const {
    if (damaged_ != nullptr)
        return damaged_;
    if (!started_)
        return "no data";
    if (!ended_)
        return "no closing ':'";
    if (stage_ != Stage::Done)
        return stage_ == Stage::Header || stage_ == Stage::HeaderCrc ? "header cut short"
               : stage_ == Stage::Data || stage_ == Stage::DataCrc   ? "data fork cut short"
                                                                     : "resource fork cut short";
    return nullptr;
}

} // namespace tarvimo::mail
