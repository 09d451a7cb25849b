/*
 * Decodes lines of base64, UU and quoted-printable text into an Output, with one pass that checks
 * the characters and a second that writes the bytes. The UU and quoted-printable decoders hold
 * nothing between calls. Base64Body keeps an unfinished group in bits_, count_ and padding_, so
 * Feed takes line after line and Finish must follow the last one to write what is left.
 */
#include "mail/Bodies.h"

#include "mail/Words.h"

namespace tarvimo::mail {
namespace {

[[nodiscard]] bool IsUUChar(char c) {
    return c >= ' ' && c <= '`';
}

// The mask folds '`' (96 - 32 = 64) to 0, so it means the same as a blank; 'M' gives 45.
[[nodiscard]] unsigned UUValue(char c) {
    return static_cast<unsigned>(c - ' ') & 63u;
}

} // namespace

// Steps through copies of the group state, so a refused line changes nothing; its counting has to
// stay in step with Feed's.
const char* Base64Body::Check(std::string_view chars) const {
    int count = count_;
    int padding = padding_;
    bool ended = ended_;
    for (char c : chars) {
        if (ended) {
            return nullptr;
        }
        if (c == '=') {
            // One character holds just 6 bits, so padding can start only after the second: "QQ=="
            // passes, "Q=" does not.
            if (count < 2) {
                return "'=' inside a group";
            }
            ++padding;
            ended = ++count == 4;
            continue;
        }
        if (Base64Value(c) < 0) {
            return kOutOfAlphabet;
        }
        if (padding > 0) {
            return "characters after the padding";
        }
        count = (count + 1) % 4;
    }
    return nullptr;
}

// With fewer than four characters the spare low bits are dropped: "QQ" leaves 16 * 64 + 16 = 1040
// in bits_, and 1040 >> 4 is the one byte 65.
void Base64Body::Emit(Output& out, int dataChars) {
    if (dataChars == 4) {
        out.Put(static_cast<std::uint8_t>(bits_ >> 16));
        out.Put(static_cast<std::uint8_t>(bits_ >> 8));
        out.Put(static_cast<std::uint8_t>(bits_));
    } else if (dataChars == 3) {
        out.Put(static_cast<std::uint8_t>(bits_ >> 10));
        out.Put(static_cast<std::uint8_t>(bits_ >> 2));
    } else if (dataChars == 2) {
        out.Put(static_cast<std::uint8_t>(bits_ >> 4));
    }
    bits_ = 0;
}

const char* Base64Body::Feed(std::string_view chars, Output& out) {
    if (const char* why = Check(chars)) {
        return why;
    }
    for (char c : chars) {
        if (ended_) {
            break;
        }
        ++count_;
        if (c == '=') {
            ++padding_;
        } else {
            bits_ = (bits_ << 6) | static_cast<unsigned>(Base64Value(c));
        }
        if (count_ == 4) {
            Emit(out, 4 - padding_);
            ended_ = padding_ > 0;
            count_ = 0;
        }
    }
    return nullptr;
}

const char* Base64Body::Finish(Output& out) {
    const int dataChars = count_ - padding_;
    count_ = 0;
    // padding_ stays set after a padded group, which makes dataChars negative here, so ended_ has
    // to be tested too.
    if (ended_ || dataChars == 0) {
        return nullptr;
    }
    if (dataChars == 1) {
        return "last group incomplete";
    }
    Emit(out, dataChars);
    ended_ = true;
    return nullptr;
}

const char* DecodeUULine(std::string_view line, Output& out) {
    if (line.empty()) {
        return nullptr; // a zero count whose blank a mailer stripped
    }
    for (char c : line) {
        if (!IsUUChar(c)) {
            return "character out of alphabet";
        }
    }
    const unsigned count = UUValue(line[0]);
    // A started group of three bytes takes four characters: a count of 45 needs 60, a count of 1
    // needs 4.
    const std::size_t needed = (count + 2) / 3 * 4;
    const std::string_view chars = line.substr(1);
    if (chars.size() > needed + 4) {
        return "line longer than its count";
    }
    auto at = [&](std::size_t i) { return i < chars.size() ? UUValue(chars[i]) : 0u; };
    for (unsigned done = 0, i = 0; done < count; i += 4) {
        const unsigned v = (at(i) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
        // Stops at the count, so the filling in the last group is not written.
        for (int shift = 16; shift >= 0 && done < count; shift -= 8, ++done) {
            out.Put(static_cast<std::uint8_t>(v >> shift));
        }
    }
    return nullptr;
}

const char* DecodeQPLine(std::string_view line, std::string_view before, Output& out, bool& soft) {
    // Trailing blanks go first, so "abc= " still ends in a soft break.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    soft = !line.empty() && line.back() == '=';
    if (soft) {
        line.remove_suffix(1);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=' &&
            (i + 2 >= line.size() || HexValue(line[i + 1]) < 0 || HexValue(line[i + 2]) < 0)) {
            return "'=' without two hex digits";
        }
        if (line[i] == '=') {
            i += 2;
        }
    }
    for (char c : before) {
        out.Put(static_cast<std::uint8_t>(c));
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=') {
            out.Put(static_cast<std::uint8_t>(HexValue(line[i + 1]) * 16 + HexValue(line[i + 2])));
            i += 2;
        } else {
            out.Put(static_cast<std::uint8_t>(line[i]));
        }
    }
    return nullptr;
}

} // namespace tarvimo::mail
