#include "mail/MimeParts.h"

#include "mail/FileBodies.h"
#include "mail/Reader.h"
#include "mail/Text.h"

namespace tarvimo::mail {
namespace {

// Nesting deeper than this is passed over as text: no mail needs it, and memory stays bounded.
constexpr std::size_t kMaxBoundaries = 64;

} // namespace

void MimeParts::StartHeaders(std::uint64_t firstLine, bool message) {
    reader_.SetState(State::Headers);
    headers_ = HeaderBlock{};
    headersStart_ = firstLine;
    messageHeaders_ = message;
}

bool MimeParts::TakeBoundary(const Line& line) {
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
        reader_.ClosePart(Ending::Boundary);
        boundaries_.resize(rest.empty() ? k + 1 : k);
        if (rest.empty()) {
            StartHeaders(line.number + 1, false);
        } else {
            reader_.SetState(State::Text); // the epilogue
        }
        return true;
    }
    return false;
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
    reader_.SetState(identity && (mainType.empty() || mainType == "text") ? State::Text : State::Skip);

    const auto boundary = type.param.find("boundary");
    if (mainType == "multipart" && boundary != type.param.end() && !boundary->second.empty()) {
        if (boundaries_.size() < kMaxBoundaries) {
            boundaries_.push_back(boundary->second);
        }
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
    const bool attachment = disposition.token == "attachment" || !name.empty();
    PartInfo info;
    info.name = name;
    info.firstLine = headersStart_;
    std::unique_ptr<Body> body;
    if (encoding == "base64" && (attachment || mainType != "text")) {
        info.encoding = Encoding::Base64;
        body = MakeBase64Part();
    } else if (encoding == "x-uuencode" || encoding == "x-uue" || encoding == "uuencode") {
        info.encoding = Encoding::UU;
        body = MakeUUPart();
    } else if (encoding == "quoted-printable" && attachment) {
        info.encoding = Encoding::QuotedPrintable;
        body = MakeQuotedPrintablePart();
    } else {
        return;
    }
    reader_.OpenFile(info, std::move(body), true);
}

} // namespace tarvimo::mail
