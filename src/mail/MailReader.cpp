// The dispatcher: one pass over the lines, a mailbox's messages apart, each line handed to the
// MIME walk, to the text formats, or to the body of the file part that is open.
#include "mail/MailReader.h"

#include <algorithm>
#include <string>

#include "mail/Reader.h"
#include "mail/Text.h"

namespace tarvimo::mail {
namespace {

// The output gathers as much as the read buffer holds, so that a line the kernels take always fits.
constexpr std::size_t kMinOutputBytes = 4096;

// A mailbox's separator: "From sender weekday month day hh:mm:ss year". Its time of day tells
// it from a body line that happens to start with "From ".
[[nodiscard]] bool IsPostmark(std::string_view line) {
    if (!line.starts_with("From ")) {
        return false;
    }
    // Looks for two digits, a colon and two digits at each position, so "From x Mon Jan 1 12:34:56
    // 2024" matches at 12:34. The bound keeps the fifth character inside the line.
    for (std::size_t i = 5; i + 4 < line.size(); ++i) {
        auto digit = [&](std::size_t k) { return line[k] >= '0' && line[k] <= '9'; };
        if (digit(i) && digit(i + 1) && line[i + 2] == ':' && digit(i + 3) && digit(i + 4)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::unique_ptr<TextFormat>> MakeTextFormats() {
    // OnTextLine asks the formats in this order, and the first to open a body takes the line.
    std::vector<std::unique_ptr<TextFormat>> formats;
    formats.push_back(MakeBeginBlocks());
    formats.push_back(MakeBinHexTexts());
    formats.push_back(MakeYencPosts());
    return formats;
}

Reader::Reader(TStream& in, PartSink& sink, const ReadOptions& options)
    : lines_(in, options.bufferBytes), sink_(sink), options_(options),
      out_(std::max(options.bufferBytes, kMinOutputBytes)), kernels_(codec::BestKernels()),
      formats_(MakeTextFormats()), mime_(*this) {}

void Reader::Run() {
    Line line;
    for (;;) {
        // Bulk decoding goes first. When it takes nothing, the line goes through OnLine, where
        // postmarks, boundaries and end lines are noticed.
        if (state_ == State::File && TakeShapedLines()) {
            continue;
        }
        if (!lines_.Next(line)) {
            break;
        }
        OnLine(line);
        // The last piece of an overlong line has head false, so such a line never counts as blank,
        // even if that piece is.
        if (line.whole) {
            previousBlank_ = IsBlank(line.text) && line.head;
        }
    }
    ClosePart(Ending::TextEnd);
}

void Reader::OnLine(const Line& line) {
    if (line.head && previousBlank_ && IsPostmark(line.text)) {
        // Must come before the reset: Result asks the MIME walk whether a multipart is still open
        // to tell that the closing boundary is missing.
        ClosePart(Ending::TextEnd);
        split_.reset();
        mime_.Reset();
        mime_.StartHeaders(line.number + 1, true);
        return;
    }
    if (line.head && mime_.TakeBoundary(line)) {
        return;
    }
    switch (state_) {
    case State::Headers:
        mime_.TakeHeaderLine(line);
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

void Reader::OnTextLine(const Line& line) {
    if (!line.head || !line.whole) {
        return;
    }
    // A split post is tried before the text formats. With takesLine set, this line is already data
    // and goes to the new body as well.
    if (split_) {
        PartInfo info;
        bool takesLine = false;
        if (auto body = OpenSplitPost(line, *split_, info, takesLine)) {
            info.firstLine = line.number;
            OpenFile(info, std::move(body), false);
            if (takesLine) {
                OnFileLine(line);
            }
            return;
        }
    }
    for (const auto& format : formats_) {
        PartInfo info;
        if (auto body = format->Open(line, info)) {
            info.firstLine = line.number;
            OpenFile(info, std::move(body), false);
            return;
        }
    }
}

void Reader::OpenFile(const PartInfo& info, std::unique_ptr<Body> body, bool mime) {
    body_ = std::move(body);
    // Clears what the last part left behind, warnings included, so a warning about a part can only
    // be given after it is opened.
    info_ = info;
    open_ = true;
    begun_ = false;
    inMime_ = mime;
    stopped_ = false;
    badLine_ = 0;
    reason_.clear();
    warnings_.clear();
    state_ = State::File;
    if (!body_->DefersBegin()) {
        Begin();
    }
}

void Reader::Begin() {
    out_.Start(sink_.Begin(info_));
    begun_ = true;
}

void Reader::OnFileLine(const Line& line) {
    // After a strict stop only the end line still matters: it closes the block, so that the text
    // after it is searched again.
    if (stopped_) {
        if (body_->IsEndLine(line)) {
            ClosePart(Ending::EndLine);
        }
        return;
    }
    body_->Take(line, *this);
}

// The fast path: whole lines of the shape last seen, straight out of the read buffer.
bool Reader::TakeShapedLines() {
    if (stopped_) {
        return false;
    }
    if (body_->TakeLines(lines_, out_)) {
        previousBlank_ = false;
        return true;
    }
    const std::optional<codec::LineShape> shape = body_->Shape();
    if (!shape) {
        return false;
    }
    const std::string_view buffered = lines_.Buffered(shape->Length());
    // Room may flush, so RoomLeft is read after it. With 57 bytes a line and 262144 free, at most
    // 4599 lines fit.
    std::uint8_t* room = out_.Room(shape->Bytes());
    const std::size_t maxLines = out_.RoomLeft() / shape->Bytes();
    const std::size_t taken = kernels_.decodeLines(buffered.data(), buffered.size(), room, maxLines, *shape);
    // Returning false here makes Run read the next line singly; true without progress would loop
    // forever.
    if (taken == 0) {
        return false;
    }
    out_.Commit(taken * shape->Bytes());
    lines_.Advance(taken * shape->Length(), taken);
    previousBlank_ = false;
    return true;
}

// The calling body is still running, and OnLine may open a part that replaces body_. Moving it to
// ended_ keeps it alive until then.
void Reader::EndBefore(const Line& line) {
    ClosePart(Ending::TextEnd);
    ended_ = std::move(body_);
    state_ = State::Text;
    OnLine(line);
}

void Reader::Damaged(std::uint64_t line, const char* why) {
    // Only the first damaged line is reported. Strict mode also drops the bytes still gathered,
    // but those already flushed stay in the stream.
    if (badLine_ == 0) {
        badLine_ = line;
        reason_ = "line " + std::to_string(line) + ": " + why;
    }
    if (options_.strict) {
        stopped_ = true;
        out_.Drop();
    }
}

void Reader::Warn(std::uint64_t line, const std::string& what) {
    for (Warning& w : warnings_) {
        if (w.what == what) {
            w.lines += w.lastLine != line ? 1 : 0;
            w.lastLine = line;
            return;
        }
    }
    warnings_.push_back({what, line, line, 1});
}

PartResult Reader::Result(Ending ending) const {
    const bool block = body_->HasEndLine();
    // A body with an end line needs that line, whatever else closed it. A MIME part without one
    // lacks its end only if the text stops inside an open multipart.
    const bool endMissing = (block && ending != Ending::EndLine) ||
                            (inMime_ && !block && ending == Ending::TextEnd && mime_.InMultipart());
    PartResult result;
    result.badLine = badLine_;
    result.reason = reason_;
    result.complete = badLine_ == 0 && !endMissing;
    if (badLine_ == 0 && endMissing) {
        result.reason = block ? "no end line" : "no closing boundary";
    }
    for (const Warning& w : warnings_) {
        std::string text = "line " + std::to_string(w.firstLine) + ": " + w.what;
        if (w.lines > 1) {
            text += " (on " + std::to_string(w.lines) + " lines)";
        }
        result.warnings.push_back(std::move(text));
    }
    body_->Checks(result);
    return result;
}

void Reader::ClosePart(Ending ending) {
    if (!open_) {
        return;
    }
    // Cleared first, so a later call for the same part does nothing and the sink gets one End. The
    // body is not freed here, since its own Take may have led to this call.
    open_ = false;
    if (!begun_) {
        // A body that deferred Begin may never have called it, and the sink must see Begin before
        // End.
        Begin();
    }
    if (!stopped_) {
        body_->Finish(ending, *this);
    }
    // Checked again because Finish itself can report damage and stop the part. Result comes after
    // it for the same reason.
    if (!stopped_) {
        out_.Flush();
    }
    sink_.End(info_, Result(ending));
    if (ending == Ending::EndLine) {
        // After a MIME part's end line the rest of its body holds no file.
        state_ = inMime_ ? State::Skip : State::Text;
    }
}

void ReadFiles(TStream& in, PartSink& sink, const ReadOptions& options) {
    Reader reader(in, sink, options);
    reader.Run();
}

} // namespace tarvimo::mail
