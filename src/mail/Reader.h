#pragma once
// The reader's dispatcher: one pass over the lines, each handed to the MIME walk, to the text
// formats or to the body of the one file part open at a time.
#include <memory>
#include <string>
#include <vector>

#include "mail/Body.h"
#include "mail/MailReader.h"
#include "mail/MimeParts.h"
#include "mail/SplitPosts.h"
#include "mail/TextFormat.h"

namespace tarvimo::mail {

enum class State {
    Headers, // a header block
    Text,    // plain text: the text formats look for their start lines
    Skip,    // a body that holds no file
    File,    // the body of a file part or block
};

class Reader final : private PartControl {
public:
    Reader(TStream& in, PartSink& sink, const ReadOptions& options);

    void Run();

    // For the MIME walk and the formats.
    void OnLine(const Line& line);
    void SetState(State state) { state_ = state; }
    // A file part starts: `mime` when a MIME part (it ends at a boundary), else a block of text.
    void OpenFile(const PartInfo& info, std::unique_ptr<Body> body, bool mime);
    // Ends the open part, if any.
    void ClosePart(Ending ending);
    // The Subject of the message being read: its part numbers join split posts.
    void SetSubject(const std::string& subject) { split_ = ParseSubjectPart(subject); }
    // A warning for the open part.
    void Warn(std::uint64_t line, const std::string& what) override;

private:
    void OnTextLine(const Line& line);
    void OnFileLine(const Line& line);
    [[nodiscard]] bool TakeShapedLines();
    [[nodiscard]] PartResult Result(Ending ending) const;

    // PartControl
    [[nodiscard]] Output& Out() override { return out_; }
    [[nodiscard]] PartInfo& Info() override { return info_; }
    void Begin() override;
    void Damaged(std::uint64_t line, const char* why) override;
    void EndLine() override { ClosePart(Ending::EndLine); }
    void EndBefore(const Line& line) override;
    [[nodiscard]] bool Strict() const override { return options_.strict; }

    LineSource lines_;
    PartSink& sink_;
    ReadOptions options_;
    Output out_;
    const codec::LineKernels& kernels_;
    std::vector<std::unique_ptr<TextFormat>> formats_;
    MimeParts mime_;
    State state_ = State::Headers;
    bool previousBlank_ = true;
    std::optional<SubjectPart> split_;

    // The open part.
    std::unique_ptr<Body> body_;  // kept after its part ends, until the next one opens
    std::unique_ptr<Body> ended_; // a body that ended another block's start line: still on the stack
    bool open_ = false;
    PartInfo info_;
    bool begun_ = false;   // the sink's Begin was called
    bool inMime_ = false;  // a MIME part: ends at a boundary
    bool stopped_ = false; // strict mode met a damaged line
    std::uint64_t badLine_ = 0;
    std::string reason_;
    struct Warning {
        std::string what;
        std::uint64_t firstLine = 0;
        std::uint64_t lastLine = 0;
        std::uint64_t lines = 0;
    };
    std::vector<Warning> warnings_; // one per kind
};

} // namespace tarvimo::mail
