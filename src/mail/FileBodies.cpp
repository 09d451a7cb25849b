/*
 * Wraps the line decoders as Body objects: Take gets a line or a piece of one, writes its bytes to
 * the part's Output and reports damage or the body's own end line through PartControl, and Finish
 * settles what is left over. The UU and base64 bodies learn the line shape from a full line that
 * went through Take and then offer it by Shape. The quoted-printable and raw bodies hold back a
 * line end until the next line or Finish shows whether it is data.
 */
#include "mail/FileBodies.h"

#include <string>

#include "mail/BeginLine.h"
#include "mail/Bodies.h"
#include "mail/Text.h"
#include "mail/Utf8.h"
#include "mail/Words.h"

namespace tarvimo::mail {
namespace {

// In a block the lines are data from the first; a MIME part waits in awaitBegin_ for its first
// line that is not blank. If that is a begin line, block_ is set and the rest is read as a block.
class UUBody final : public Body {
public:
    UUBody(bool block, bool mime) : block_(block), mime_(mime), awaitBegin_(mime && !block) {}

    [[nodiscard]] bool DefersBegin() const override { return awaitBegin_; }
    [[nodiscard]] bool HasEndLine() const override { return block_; }

    [[nodiscard]] bool IsEndLine(const Line& line) const override {
        return block_ && line.head && TrimRight(line.text) == "end";
    }

    [[nodiscard]] std::optional<codec::LineShape> Shape() const override {
        if (!shapeKnown_ || awaitBegin_) {
            return std::nullopt;
        }
        return shape_;
    }

    void Take(const Line& line, PartControl& part) override {
        if (awaitBegin_) {
            TakeFirst(line, part);
            return;
        }
        TakeData(line, part);
    }

    void Finish(Ending, PartControl&) override {}

private:
    // A MIME part's first line: its begin line, when it has one, gives the mode (and a name the
    // headers did not).
    void TakeFirst(const Line& line, PartControl& part) {
        if (line.head && IsBlank(line.text)) {
            return;
        }
        awaitBegin_ = false;
        if (const auto begin = ParseBeginLine(line.text); begin && begin->encoding == Encoding::UU) {
            // Mode and name must be in Info before Begin passes it on; a name from the headers
            // stays.
            part.Info().mode = begin->mode;
            if (part.Info().name.empty()) {
                part.Info().name = Utf8Or1251(begin->name);
            }
            // From here "end" closes the part, and HasEndLine makes a part without it incomplete.
            block_ = true;
            part.Begin();
            return;
        }
        part.Begin();
        TakeData(line, part);
    }

    void TakeData(const Line& line, PartControl& part) {
        // Only the start of a line has the count character, so pieces cannot be decoded.
        if (!line.head || !line.whole) {
            part.Damaged(line.number, "line too long");
            return;
        }
        // 'e' lies above '`', outside the UU alphabet, so no data line can be taken for this one.
        if (block_ && TrimRight(line.text) == "end") {
            part.EndLine();
            return;
        }
        if (mime_ && !block_ && IsBlank(line.text)) {
            return; // blank lines around the data of a part without its begin line
        }
        if (const char* why = DecodeUULine(line.text, part.Out())) {
            part.Damaged(line.number, why);
            return;
        }
        // 'M' stands for 45 bytes in 60 characters, 61 with the count character. Such a line, once
        // decoded, also shows which line end the shape must have.
        if (line.text.size() == 61 && line.text[0] == 'M') {
            shape_ = {true, line.crlf, 60};
            shapeKnown_ = true;
        }
    }

    bool block_;
    bool mime_;
    bool awaitBegin_;
    codec::LineShape shape_{};
    bool shapeKnown_ = false;
};

class Base64Part final : public Body {
public:
    explicit Base64Part(bool block) : block_(block) {}

    [[nodiscard]] bool HasEndLine() const override { return block_; }

    [[nodiscard]] bool IsEndLine(const Line& line) const override {
        return block_ && line.head && TrimRight(line.text) == "====";
    }

    [[nodiscard]] std::optional<codec::LineShape> Shape() const override {
        // Whole lines can be handed over only between groups: with half a group pending, or after
        // the padding, lines must go through Take.
        if (!shapeKnown_ || !base64_.Aligned()) {
            return std::nullopt;
        }
        return shape_;
    }

    void Take(const Line& line, PartControl& part) override {
        // Tested before Feed, which would refuse "====" at the start of a group as misplaced
        // padding.
        if (IsEndLine(line)) {
            part.EndLine();
            return;
        }
        std::string_view chars = line.whole ? TrimRight(line.text) : line.text;
        const bool aligned = base64_.Aligned();
        const char* why = base64_.Feed(chars, part.Out());
        // Compares the pointer, not the text: only this fault is mended. The refused Feed took
        // nothing, so the line can be fed again, and it may still fail, as "A!=" becomes "A=".
        if (why == Base64Body::kOutOfAlphabet && !part.Strict()) {
            // Characters outside the alphabet are to be ignored (RFC 2045 section 6.8).
            chars = KeepAlphabet(chars);
            part.Warn(line.number, "characters outside the base64 alphabet skipped");
            why = base64_.Feed(chars, part.Out());
        }
        if (why != nullptr) {
            part.Damaged(line.number, why);
            return;
        }
        // Kept for Finish, which gets no line but may have to report a lone last character.
        if (!chars.empty()) {
            lastDataLine_ = line.number;
        }
        // The line must start on a group and have lost nothing to trimming or skipping; 76
        // characters qualify as 19 whole groups.
        if (aligned && line.head && line.whole && chars.size() == line.text.size() && chars.size() >= 60 &&
            chars.size() % 4 == 0) {
            shape_ = {false, line.crlf, chars.size()};
            shapeKnown_ = true;
        }
    }

    // The last group may still hold bytes.
    void Finish(Ending, PartControl& part) override {
        if (const char* why = base64_.Finish(part.Out())) {
            part.Damaged(lastDataLine_, why);
        }
    }

private:
    // The view points into kept_ and holds until the next call; '=' stays so that Feed can judge
    // the padding.
    [[nodiscard]] std::string_view KeepAlphabet(std::string_view chars) {
        kept_.clear();
        for (char c : chars) {
            if (c == '=' || Base64Value(c) >= 0) {
                kept_ += c;
            }
        }
        return kept_;
    }

    bool block_;
    Base64Body base64_;
    std::string kept_;
    std::uint64_t lastDataLine_ = 0;
    codec::LineShape shape_{};
    bool shapeKnown_ = false;
};

class QuotedPrintablePart final : public Body {
public:
    [[nodiscard]] bool HasEndLine() const override { return false; }
    [[nodiscard]] bool IsEndLine(const Line&) const override { return false; }

    void Take(const Line& line, PartControl& part) override {
        if (!line.head || !line.whole) {
            part.Damaged(line.number, "line too long");
            return;
        }
        bool soft = false;
        if (const char* why = DecodeQPLine(line.text, lineEnd_, part.Out(), soft)) {
            part.Damaged(line.number, why);
            return;
        }
        // A soft break owes nothing, so the next line joins this one; a damaged line has returned
        // above and leaves the older line end waiting.
        lineEnd_ = soft ? "" : line.crlf ? "\r\n" : "\n";
    }

    // The last line end is written lazily: before a boundary it belongs to the boundary.
    void Finish(Ending ending, PartControl& part) override {
        if (ending == Ending::Boundary) {
            return;
        }
        for (char c : lineEnd_) {
            part.Out().Put(static_cast<std::uint8_t>(c));
        }
    }

private:
    std::string lineEnd_;
};

class RawPart final : public Body {
public:
    [[nodiscard]] bool HasEndLine() const override { return false; }
    [[nodiscard]] bool IsEndLine(const Line&) const override { return false; }

    void Take(const Line& line, PartControl& part) override {
        // Only the start of a line releases the line end before it; later pieces of a long line
        // follow on directly. "a\r\nb\r\n" before a boundary is written as "a\r\nb".
        if (line.head) {
            part.Out().Write(lineEnd_.data(), lineEnd_.size());
            lineEnd_.clear();
        }
        part.Out().Write(line.text.data(), line.text.size());
        if (line.whole && line.ended) {
            lineEnd_ = line.crlf ? "\r\n" : "\n";
        }
    }

    void Finish(Ending ending, PartControl& part) override {
        if (ending != Ending::Boundary) {
            part.Out().Write(lineEnd_.data(), lineEnd_.size());
        }
    }

private:
    std::string lineEnd_; // written when another line follows: before a boundary it is the boundary's
};

} // namespace

std::unique_ptr<Body> MakeRawPart() {
    return std::make_unique<RawPart>();
}

std::unique_ptr<Body> MakeUUBlock() {
    return std::make_unique<UUBody>(true, false);
}

std::unique_ptr<Body> MakeUUPart() {
    return std::make_unique<UUBody>(false, true);
}

std::unique_ptr<Body> MakeBase64Block() {
    return std::make_unique<Base64Part>(true);
}

std::unique_ptr<Body> MakeBase64Part() {
    return std::make_unique<Base64Part>(false);
}

std::unique_ptr<Body> MakeQuotedPrintablePart() {
    return std::make_unique<QuotedPrintablePart>();
}

} // namespace tarvimo::mail
