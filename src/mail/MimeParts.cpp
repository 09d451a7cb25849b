#include "mail/MimeParts.h"

#include "mail/FileBodies.h"
#include "mail/Reader.h"
#include "mail/Text.h"

namespace tarvimo::mail {
namespace {

// A transfer encoding's name as a warning shows it: short, and printable.
[[nodiscard]] std::string Shown(std::string_view name) {
    std::string shown;
    for (char c : name.substr(0, 40)) {
        shown += c > ' ' && c <= '~' ? c : '?';
    }
    return shown;
}

} // namespace

void MimeParts::Reset() {
    open_.clear();
    levels_.clear();
}

void MimeParts::Push(const std::string& boundary) {
    levels_[boundary].push_back(open_.size());
    open_.push_back(boundary);
}

void MimeParts::PopTo(std::size_t levels) {
    while (open_.size() > levels) {
        auto it = levels_.find(open_.back());
        it->second.pop_back();
        if (it->second.empty()) {
            levels_.erase(it);
        }
        open_.pop_back();
    }
}

std::ptrdiff_t MimeParts::Level(std::string_view text) const {
    const auto it = levels_.find(std::string(text));
    return it == levels_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second.back());
}

void MimeParts::StartHeaders(std::uint64_t firstLine, bool message) {
    reader_.SetState(State::Headers);
    headers_ = HeaderBlock{};
    headersStart_ = firstLine;
    messageHeaders_ = message;
}

// "--boundary" starts the next part, "--boundary--" closes the multipart; the innermost level
// that either names wins, and the levels inside it are closed with it.
bool MimeParts::TakeBoundary(const Line& line) {
    if (open_.empty() || !line.text.starts_with("--")) {
        return false;
    }
    const std::string_view text = TrimRight(line.text.substr(2));
    const std::ptrdiff_t next = Level(text);
    const std::ptrdiff_t close = text.ends_with("--") ? Level(text.substr(0, text.size() - 2)) : -1;
    if (next < 0 && close < 0) {
        return false;
    }
    reader_.ClosePart(Ending::Boundary);
    if (next > close) {
        PopTo(static_cast<std::size_t>(next) + 1);
        StartHeaders(line.number + 1, false);
    } else {
        PopTo(static_cast<std::size_t>(close));
        reader_.SetState(State::Text); // the epilogue
    }
    return true;
}

void MimeParts::TakeHeaderLine(const Line& line) {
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
        reader_.SetState(State::Text);
    } else {
        EndHeaders(line.number);
    }
    reader_.OnLine(line);
}

void MimeParts::EndHeaders(std::uint64_t line) {
    const FieldValue type = headers_.ContentType();
    const FieldValue disposition = headers_.Disposition();
    const std::string encoding = headers_.TransferEncoding();
    const std::string mainType = type.token.substr(0, type.token.find('/'));
    const bool identity =
        encoding.empty() || encoding == "7bit" || encoding == "8bit" || encoding == "binary";
    const bool uu = encoding == "x-uuencode" || encoding == "x-uue" || encoding == "uuencode";
    const bool encoded = encoding == "base64" || uu;
    reader_.SetState(identity && (mainType.empty() || mainType == "text") ? State::Text : State::Skip);

    const auto boundary = type.param.find("boundary");
    if (mainType == "multipart" && boundary != type.param.end() && !boundary->second.empty()) {
        Push(boundary->second);
        reader_.SetState(State::Text); // the preamble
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
    // A file: an attachment, a part with a name, or a leaf that is no text (a body without a
    // type is text, unless it is base64 or UU), and a UU body whatever its type. Inline text
    // stays out; so do containers, whose parts are read instead.
    const bool container = mainType == "multipart" || mainType == "message";
    const bool text = mainType == "text" || (mainType.empty() && !encoded);
    const bool file = disposition.token == "attachment" || !name.empty() || uu || (!container && !text);
    if (!file) {
        return;
    }
    PartInfo info;
    info.name = name;
    info.firstLine = headersStart_;
    info.encoding = encoding == "base64"             ? Encoding::Base64
                    : uu                             ? Encoding::UU
                    : encoding == "quoted-printable" ? Encoding::QuotedPrintable
                                                     : Encoding::Raw;
    std::unique_ptr<Body> body = info.encoding == Encoding::Base64            ? MakeBase64Part()
                                 : info.encoding == Encoding::UU              ? MakeUUPart()
                                 : info.encoding == Encoding::QuotedPrintable ? MakeQuotedPrintablePart()
                                                                              : MakeRawPart();
    reader_.OpenFile(info, std::move(body), true);
    if (info.encoding == Encoding::Raw && !identity) {
        reader_.Warn(headersStart_,
                     "transfer encoding \"" + Shown(encoding) + "\" unknown: written as it stands");
    }
}

} // namespace tarvimo::mail
