// The reader's state machine: one pass over the lines, a stack of open multipart boundaries,
// and at most one file part open at a time.
#include "mail/MailReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codec/Kernels.h"
#include "codec/Yenc.h"
#include "mail/Bodies.h"
#include "mail/Headers.h"
#include "mail/LineSource.h"
#include "mail/Output.h"
#include "mail/Utf8.h"
#include "mail/Yenc.h"

namespace tarvimo::mail {
namespace {

// Nesting deeper than this is passed over as text: no mail needs it, and memory stays bounded.
constexpr std::size_t kMaxBoundaries = 64;
// The output gathers as much as the read buffer holds, so that a line the kernels take always fits.
constexpr std::size_t kMinOutputBytes = 4096;

enum class State {
    Headers, // a header block
    Text,    // text: begin blocks are looked for
    Skip,    // a body that holds no file
    File,    // the body of a file part or block
};

// How a part ends.
enum class Ending { EndLine, Boundary, TextEnd };

[[nodiscard]] std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

[[nodiscard]] bool IsBlank(std::string_view s) {
    return TrimRight(s).empty();
}

// A mailbox's separator: "From sender weekday month day hh:mm:ss year". Its time of day tells
// it from a body line that happens to start with "From ".
[[nodiscard]] bool IsPostmark(std::string_view line) {
    if (!line.starts_with("From ")) {
        return false;
    }
    for (std::size_t i = 5; i + 4 < line.size(); ++i) {
        auto digit = [&](std::size_t k) { return line[k] >= '0' && line[k] <= '9'; };
        if (digit(i) && digit(i + 1) && line[i + 2] == ':' && digit(i + 3) && digit(i + 4)) {
            return true;
        }
    }
    return false;
}

struct OpenPart {
    PartInfo info;
    TStream* stream = nullptr;
    bool begun = false;        // the sink's Begin was called
    bool block = false;        // opened by a begin line: ends at its end line
    bool awaitBegin = false;   // an x-uuencode part before its first line
    bool mime = false;         // a MIME part: ends at a boundary
    bool stopped = false;      // strict mode met a damaged line
    State after = State::Text; // where the reader goes when the part's end line has come
    std::uint64_t badLine = 0;
    std::string reason;
    std::uint64_t lastDataLine = 0;
    Base64Body base64;
    std::string qpLineEnd; // the line end of the last quoted-printable line, written lazily
    codec::LineShape shape{};
    bool shapeKnown = false;
    std::optional<YencPost> yenc;
};

class Reader {
public:
    Reader(TStream& in, PartSink& sink, const ReadOptions& options)
        : lines_(in, options.bufferBytes), sink_(sink), options_(options),
          out_(std::max(options.bufferBytes, kMinOutputBytes)), kernels_(codec::BestKernels()),
          yencKernels_(codec::BestYencKernels()) {}

    void Run() {
        Line line;
        for (;;) {
            if (state_ == State::File && TakeShapedLines()) {
                continue;
            }
            if (!lines_.Next(line)) {
                break;
            }
            OnLine(line);
            if (line.whole) {
                previousBlank_ = IsBlank(line.text) && line.head;
            }
        }
        ClosePart(Ending::TextEnd);
    }

private:
    void OnLine(const Line& line) {
        if (line.head && previousBlank_ && IsPostmark(line.text)) {
            ClosePart(Ending::TextEnd);
            boundaries_.clear();
            StartHeaders(line.number + 1, true);
            return;
        }
        if (line.head && MatchBoundary(line)) {
            return;
        }
        switch (state_) {
        case State::Headers:
            OnHeaderLine(line);
            return;
        case State::Text:
            OnTextLine(line);
            return;
        case State::Skip:
            return;
        case State::File:
            OnFileLine(line);
            return;
        }
    }

    // --- structure -------------------------------------------------------------------------

    void StartHeaders(std::uint64_t firstLine, bool message) {
        state_ = State::Headers;
        headers_ = HeaderBlock{};
        headersStart_ = firstLine;
        messageHeaders_ = message;
    }

    bool MatchBoundary(const Line& line) {
        if (boundaries_.empty() || !line.text.starts_with("--")) {
            return false;
        }
        const std::string_view text = TrimRight(line.text.substr(2));
        for (std::size_t k = boundaries_.size(); k-- > 0;) {
            const std::string& b = boundaries_[k];
            if (!text.starts_with(b)) {
                continue;
            }
            const std::string_view rest = text.substr(b.size());
            if (!rest.empty() && rest != "--") {
                continue;
            }
            ClosePart(Ending::Boundary);
            boundaries_.resize(rest.empty() ? k + 1 : k);
            if (rest.empty()) {
                StartHeaders(line.number + 1, false);
            } else {
                state_ = State::Text; // the epilogue
            }
            return true;
        }
        return false;
    }

    void OnHeaderLine(const Line& line) {
        if (!line.head) {
            return;
        }
        if (IsBlank(line.text)) {
            EndHeaders(line.number);
            return;
        }
        if (headers_.Take(line.text)) {
            return;
        }
        // Not a header: the text has no (more) headers, and this line is already its body.
        if (headers_.Empty() && messageHeaders_) {
            state_ = State::Text;
        } else {
            EndHeaders(line.number);
        }
        OnLine(line);
    }

    void EndHeaders(std::uint64_t line) {
        const FieldValue type = headers_.ContentType();
        const FieldValue disposition = headers_.Disposition();
        const std::string encoding = headers_.TransferEncoding();
        const std::string mainType = type.token.substr(0, type.token.find('/'));
        const bool identity =
            encoding.empty() || encoding == "7bit" || encoding == "8bit" || encoding == "binary";
        state_ = identity && (mainType.empty() || mainType == "text") ? State::Text : State::Skip;

        const auto boundary = type.param.find("boundary");
        if (mainType == "multipart" && boundary != type.param.end() && !boundary->second.empty()) {
            if (boundaries_.size() < kMaxBoundaries) {
                boundaries_.push_back(boundary->second);
            }
            state_ = State::Text; // the preamble
            return;
        }
        if (mainType == "message" && identity) {
            StartHeaders(line + 1, true);
            return;
        }
        std::string name;
        if (auto f = disposition.param.find("filename"); f != disposition.param.end()) {
            name = f->second;
        } else if (auto n = type.param.find("name"); n != type.param.end()) {
            name = n->second;
        }
        const bool attachment = disposition.token == "attachment" || !name.empty();
        OpenPart part;
        part.info.name = name;
        part.info.firstLine = headersStart_;
        part.mime = true;
        if (encoding == "base64" && (attachment || mainType != "text")) {
            part.info.encoding = Encoding::Base64;
        } else if (encoding == "x-uuencode" || encoding == "x-uue" || encoding == "uuencode") {
            part.info.encoding = Encoding::UU;
            part.awaitBegin = true;
        } else if (encoding == "quoted-printable" && attachment) {
            part.info.encoding = Encoding::QuotedPrintable;
        } else {
            return;
        }
        OpenFile(std::move(part));
    }

    // --- text and blocks -------------------------------------------------------------------

    void OnTextLine(const Line& line) {
        if (line.head && line.whole && line.text.starts_with("=ybegin")) {
            OnYbegin(line);
            return;
        }
        if (!line.head || !line.whole || !line.text.starts_with("begin")) {
            return;
        }
        const std::optional<BeginLine> begin = ParseBeginLine(line.text);
        if (!begin || !begin->mode) {
            return; // "begin" in running text: a block needs its mode
        }
        OpenPart part;
        part.info.name = Utf8Or1251(begin->name);
        part.info.encoding = begin->encoding;
        part.info.mode = begin->mode;
        part.info.firstLine = line.number;
        part.block = true;
        part.after = State::Text;
        OpenFile(std::move(part));
    }

    void OnYbegin(const Line& line) {
        std::optional<YencBegin> begin = ParseYbegin(line.text);
        if (!begin) {
            return;
        }
        OpenPart part;
        part.info.name = Utf8Or1251(begin->name);
        part.info.encoding = Encoding::Yenc;
        part.info.firstLine = line.number;
        part.block = true;
        part.after = State::Text;
        part.yenc.emplace(std::move(*begin));
        OpenFile(std::move(part));
    }

    void OpenFile(OpenPart part) {
        part_ = std::move(part);
        open_ = true;
        state_ = State::File;
        if (!part_.awaitBegin) {
            Begin();
        }
    }

    void Begin() {
        part_.stream = sink_.Begin(part_.info);
        part_.begun = true;
        out_.Start(part_.stream);
    }

    // --- file bodies -----------------------------------------------------------------------

    void OnFileLine(const Line& line) {
        if (part_.yenc) {
            OnYencLine(line);
            return;
        }
        if (part_.stopped) {
            if (part_.block && line.head && IsEndLine(line.text)) {
                ClosePart(Ending::EndLine);
            }
            return;
        }
        if (part_.awaitBegin) {
            OnUUPartStart(line);
            return;
        }
        switch (part_.info.encoding) {
        case Encoding::UU:
            OnUULine(line);
            return;
        case Encoding::Base64:
            OnBase64Line(line);
            return;
        case Encoding::QuotedPrintable:
            OnQPLine(line);
            return;
        case Encoding::Yenc: // read by OnYencLine
            return;
        }
    }

    [[nodiscard]] bool IsEndLine(std::string_view text) const {
        return TrimRight(text) == (part_.info.encoding == Encoding::UU ? "end" : "====");
    }

    // An x-uuencode part: its begin line, when it has one, gives the mode (and a name the
    // headers did not).
    void OnUUPartStart(const Line& line) {
        if (line.head && IsBlank(line.text)) {
            return;
        }
        part_.awaitBegin = false;
        if (const auto begin = ParseBeginLine(line.text); begin && begin->encoding == Encoding::UU) {
            part_.info.mode = begin->mode;
            if (part_.info.name.empty()) {
                part_.info.name = Utf8Or1251(begin->name);
            }
            part_.block = true;
            part_.after = State::Skip;
            Begin();
            return;
        }
        Begin();
        OnUULine(line);
    }

    void OnYencLine(const Line& line) {
        switch (part_.yenc->Take(line, out_, part_.stopped)) {
        case YencStep::Data:
            part_.lastDataLine = line.number;
            return;
        case YencStep::Damaged:
            Damaged(line.number, part_.yenc->Damage());
            return;
        case YencStep::End:
            ClosePart(Ending::EndLine);
            return;
        case YencStep::Begin:
            ClosePart(Ending::TextEnd);
            state_ = State::Text;
            OnTextLine(line);
            return;
        }
    }

    void OnUULine(const Line& line) {
        if (!line.head || !line.whole) {
            Damaged(line.number, "line too long");
            return;
        }
        if (part_.block && IsEndLine(line.text)) {
            ClosePart(Ending::EndLine);
            return;
        }
        if (part_.mime && !part_.block && IsBlank(line.text)) {
            return; // blank lines around the data of a part without its begin line
        }
        if (const char* why = DecodeUULine(line.text, out_)) {
            Damaged(line.number, why);
            return;
        }
        part_.lastDataLine = line.number;
        if (line.text.size() == 61 && line.text[0] == 'M') {
            part_.shape = {true, line.crlf, 60};
            part_.shapeKnown = true;
        }
    }

    void OnBase64Line(const Line& line) {
        if (part_.block && line.head && IsEndLine(line.text)) {
            ClosePart(Ending::EndLine);
            return;
        }
        const std::string_view chars = line.whole ? TrimRight(line.text) : line.text;
        const bool aligned = part_.base64.Aligned();
        if (const char* why = part_.base64.Feed(chars, out_)) {
            Damaged(line.number, why);
            return;
        }
        if (!chars.empty()) {
            part_.lastDataLine = line.number;
        }
        if (aligned && line.head && line.whole && chars.size() == line.text.size() && chars.size() >= 60 &&
            chars.size() % 4 == 0) {
            part_.shape = {false, line.crlf, chars.size()};
            part_.shapeKnown = true;
        }
    }

    void OnQPLine(const Line& line) {
        if (!line.head || !line.whole) {
            Damaged(line.number, "line too long");
            return;
        }
        bool soft = false;
        if (const char* why = DecodeQPLine(line.text, part_.qpLineEnd, out_, soft)) {
            Damaged(line.number, why);
            return;
        }
        part_.qpLineEnd = soft ? "" : line.crlf ? "\r\n" : "\n";
        part_.lastDataLine = line.number;
    }

    // The fast path: whole lines of the shape last seen, straight out of the read buffer.
    bool TakeShapedLines() {
        if (part_.yenc) {
            if (part_.stopped || !part_.yenc->TakeLines(yencKernels_, lines_, out_)) {
                return false;
            }
            previousBlank_ = false;
            return true;
        }
        if (!part_.shapeKnown || part_.stopped || part_.awaitBegin ||
            part_.info.encoding == Encoding::QuotedPrintable ||
            (part_.info.encoding == Encoding::Base64 && !part_.base64.Aligned())) {
            return false;
        }
        const codec::LineShape shape = part_.shape;
        const std::string_view buffered = lines_.Buffered(shape.Length());
        std::uint8_t* room = out_.Room(shape.Bytes());
        const std::size_t maxLines = out_.RoomLeft() / shape.Bytes();
        const std::size_t taken =
            kernels_.decodeLines(buffered.data(), buffered.size(), room, maxLines, shape);
        if (taken == 0) {
            return false;
        }
        out_.Commit(taken * shape.Bytes());
        lines_.Advance(taken * shape.Length(), taken);
        previousBlank_ = false;
        return true;
    }

    void Damaged(std::uint64_t line, const char* why) {
        if (part_.badLine == 0) {
            part_.badLine = line;
            part_.reason = "line " + std::to_string(line) + ": " + why;
        }
        if (options_.strict) {
            part_.stopped = true;
            out_.Drop();
        }
    }

    // The bytes a body still holds at its end: the last base64 group, the last quoted-printable
    // line end (which belongs to a boundary that follows, not to the file).
    void FinishBody(Ending ending) {
        if (part_.stopped) {
            return;
        }
        if (part_.info.encoding == Encoding::Base64) {
            if (const char* why = part_.base64.Finish(out_)) {
                Damaged(part_.lastDataLine, why);
            }
        }
        if (part_.info.encoding == Encoding::QuotedPrintable && ending != Ending::Boundary) {
            for (char c : part_.qpLineEnd) {
                out_.Put(static_cast<std::uint8_t>(c));
            }
        }
        if (!part_.stopped) {
            out_.Flush();
        }
    }

    [[nodiscard]] PartResult Result(Ending ending) const {
        const bool endMissing =
            (part_.block && ending != Ending::EndLine) ||
            (part_.mime && !part_.block && ending == Ending::TextEnd && !boundaries_.empty());
        PartResult result;
        result.badLine = part_.badLine;
        result.reason = part_.reason;
        if (part_.yenc) {
            return YencResult(result);
        }
        result.complete = part_.badLine == 0 && !endMissing;
        if (part_.badLine == 0 && endMissing) {
            result.reason = part_.block ? "no end line" : "no closing boundary";
        }
        return result;
    }

    [[nodiscard]] PartResult YencResult(PartResult result) const {
        if (part_.badLine != 0) {
            return result;
        }
        result.reason = part_.yenc->Problem();
        if (result.reason.empty() && part_.yenc->MultiPart()) {
            result.reason = "part " + std::to_string(*part_.yenc->Header().part) +
                            " of a post in several: parts are not joined";
        }
        result.complete = result.reason.empty();
        return result;
    }

    // Ends the open part, if any.
    void ClosePart(Ending ending) {
        if (!open_) {
            return;
        }
        open_ = false;
        if (!part_.begun) {
            Begin();
        }
        FinishBody(ending);
        sink_.End(part_.info, Result(ending));
        if (ending == Ending::EndLine) {
            state_ = part_.after;
        }
    }

    LineSource lines_;
    PartSink& sink_;
    ReadOptions options_;
    Output out_;
    const codec::LineKernels& kernels_;
    const codec::YencKernels& yencKernels_;
    State state_ = State::Headers;
    HeaderBlock headers_;
    std::uint64_t headersStart_ = 1;
    bool messageHeaders_ = true;
    bool previousBlank_ = true;
    std::vector<std::string> boundaries_;
    OpenPart part_;
    bool open_ = false;
};

} // namespace

void ReadFiles(TStream& in, PartSink& sink, const ReadOptions& options) {
    Reader reader(in, sink, options);
    reader.Run();
}

} // namespace tarvimo::mail
