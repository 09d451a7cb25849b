#include "mail/XxEncode.h"

#include <array>
#include <cstdint>

#include "mail/FileBodies.h"
#include "mail/Text.h"

namespace tarvimo::mail {
namespace {

constexpr std::string_view kAlphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr std::array<signed char, 256> MakeValues() {
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> kValues = MakeValues();

[[nodiscard]] std::size_t CharsFor(unsigned count) {
    return (count + 2) / 3 * 4;
}

class UUOrXXBlock final : public Body {
public:
    [[nodiscard]] bool DefersBegin() const override { return true; }
    [[nodiscard]] bool HasEndLine() const override { return true; }
    [[nodiscard]] bool IsEndLine(const Line& line) const override {
        return line.head && TrimRight(line.text) == "end";
    }
    [[nodiscard]] std::optional<codec::LineShape> Shape() const override {
        return kind_ == Kind::UU ? uu_->Shape() : std::nullopt;
    }

    void Take(const Line& line, PartControl& part) override {
        if (kind_ == Kind::Undecided) {
            if (line.head && IsBlank(line.text))
                return;
            kind_ = line.head && line.whole && IsXXLine(line.text) ? Kind::XX : Kind::UU;
            if (kind_ == Kind::XX)
                part.Info().encoding = Encoding::XX;
            part.Begin();
        }
        if (kind_ == Kind::UU) {
            uu_->Take(line, part);
            return;
        }
        if (!line.head || !line.whole) {
            part.Damaged(line.number, "line too long");
        } else if (IsEndLine(line)) {
            part.EndLine();
        } else if (!IsBlank(line.text)) {
            if (const char* why = DecodeXXLine(line.text, part.Out()))
                part.Damaged(line.number, why);
        }
    }

    void Finish(Ending ending, PartControl& part) override {
        if (kind_ == Kind::UU)
            uu_->Finish(ending, part);
    }

private:
    enum class Kind { Undecided, UU, XX };
    Kind kind_ = Kind::Undecided;
    std::unique_ptr<Body> uu_ = MakeUUBlock();
};

} // namespace

std::unique_ptr<Body> MakeUUOrXXBlock() {
    return std::make_unique<UUOrXXBlock>();
}

int XXValue(char c) {
    return kValues[static_cast<unsigned char>(c)];
}

bool IsXXLine(std::string_view line) {
    line = TrimRight(line);
    if (line.empty())
        return false;
    for (char c : line) {
        if (XXValue(c) < 0)
            return false;
    }
    const auto count = static_cast<unsigned>(XXValue(line[0]));
    if (line.size() != 1 + CharsFor(count))
        return false;
    // A uuencode line of the same characters would need as many of them for its own count.
    const unsigned char first = static_cast<unsigned char>(line[0]);
    const bool uuToo = first >= 0x20 && first <= 0x60 && line.size() == 1 + CharsFor((first - 0x20) & 0x3f);
    bool uuChars = true;
    for (char c : line)
        uuChars = uuChars && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x60;
    return !(uuToo && uuChars);
}

const char* DecodeXXLine(std::string_view line, Output& out) {
    line = TrimRight(line);
    if (line.empty())
        return "empty line";
    for (char c : line) {
        if (XXValue(c) < 0)
            return "character out of alphabet";
    }
    const auto count = static_cast<unsigned>(XXValue(line[0]));
    const std::string_view chars = line.substr(1);
    if (chars.size() < CharsFor(count))
        return "line shorter than its count";
    if (chars.size() > CharsFor(count) + 4)
        return "line longer than its count";
    for (unsigned done = 0, i = 0; done < count; i += 4) {
        unsigned v = 0;
        for (unsigned k = 0; k < 4; ++k)
            v = (v << 6) | static_cast<unsigned>(XXValue(chars[i + k]));
        for (int shift = 16; shift >= 0 && done < count; shift -= 8, ++done)
            out.Put(static_cast<std::uint8_t>(v >> shift));
    }
    return nullptr;
}

} // namespace tarvimo::mail
