#pragma once
// The reader's inside: a file's body as one encoding decodes it, and what that body may do with
// the part it belongs to. Each text format and the MIME walk hand the reader such a body.
#include <cstdint>
#include <optional>
#include <string>

#include "codec/Kernels.h"
#include "mail/LineSource.h"
#include "mail/Output.h"
#include "mail/Parts.h"

namespace tarvimo::mail {

// How a part ends.
enum class Ending { EndLine, Boundary, TextEnd };

// The open part as its body sees it.
class PartControl {
public:
    [[nodiscard]] virtual Output& Out() = 0;
    [[nodiscard]] virtual PartInfo& Info() = 0;
    // Hands the part to the sink with the info as it stands now; only for a body that defers it.
    virtual void Begin() = 0;
    // A line that cannot be decoded: the first one is reported; strict mode stops the part.
    virtual void Damaged(std::uint64_t line, const char* why) = 0;
    // Something mended or taken as it stands: told with the part, which stays complete. Warnings
    // of one kind are told once, with the first line and the count of lines.
    virtual void Warn(std::uint64_t line, const std::string& what) = 0;
    // Strict mode: a line that would need mending is damaged.
    [[nodiscard]] virtual bool Strict() const = 0;
    // The body's own end line has come: the part ends here.
    virtual void EndLine() = 0;
    // The line starts another block before this body's end line came: the part ends without
    // it, and the line is read again as text.
    virtual void EndBefore(const Line& line) = 0;

protected:
    ~PartControl() = default;
};

class Body {
public:
    virtual ~Body() = default;
    // The sink's Begin waits until the body has seen its first line (and calls Begin itself):
    // that line may still give the name or mode.
    [[nodiscard]] virtual bool DefersBegin() const { return false; }
    // One line of the body, or a piece of a line longer than the read buffer.
    virtual void Take(const Line& line, PartControl& part) = 0;
    // Once strict mode has stopped the part, the body's lines are passed over up to this one.
    [[nodiscard]] virtual bool IsEndLine(const Line& line) const = 0;
    // The body ends at an end line of its own; without it the part is incomplete.
    [[nodiscard]] virtual bool HasEndLine() const = 0;
    // Whole lines taken straight from the read buffer by a body with kernels of its own; false
    // when it took none (the next line goes to Take).
    [[nodiscard]] virtual bool TakeLines(LineSource& /*lines*/, Output& /*out*/) { return false; }
    // The shape of the lines the codec's kernels may now take straight from the read buffer.
    [[nodiscard]] virtual std::optional<codec::LineShape> Shape() const { return std::nullopt; }
    // What a joined file's checks need from this part (its CRC, the file's size and CRC).
    virtual void Checks(PartResult& /*result*/) const {}
    // The part ends: write what the body still holds (not called once strict mode stopped it).
    virtual void Finish(Ending ending, PartControl& part) = 0;
};

} // namespace tarvimo::mail
