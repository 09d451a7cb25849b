/*
 * Decides whether a mail part is skipped, refused, listed or written, and counts the parts found
 * and failed. Begin picks the destination and returns the stream to fill, or nullptr; End then
 * reads the state Begin left in the members, so the two must alternate. Pieces of a split file go
 * to the join writer instead. Output errors stay in the stream until Finish asks Commit for the
 * outcome, and Abandon clears the state when a part is broken off.
 */
#include "PartWriter.h"

#include <exception>
#include <utility>

#include "CliArgs.h"
#include "ErrorWords.h"
#include "TerminalText.h"
#include "support/Cp1251.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {

const char* MethodName(mail::Encoding e) {
    switch (e) {
    case mail::Encoding::Base64:
        return "base64";
    case mail::Encoding::UU:
        return "uuencode";
    case mail::Encoding::QuotedPrintable:
        return "quoted-printable";
    case mail::Encoding::XX:
        return "xxencode";
    case mail::Encoding::BinHex:
        return "binhex";
    case mail::Encoding::YEnc:
        return "yenc";
    case mail::Encoding::Raw:
        return "raw";
    }
    return "";
}

// Once an error text is stored, later operations skip the output, so the first cause is the one
// reported.
template <class Op> void PartStream::Guard(Op op) {
    if (out_ == nullptr || !failure_.empty())
        return;
    try {
        op();
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
}

std::size_t PartStream::Write(const void* buffer, std::size_t count) {
    Guard([&] { out_->Write(buffer, count); });
    // Counted even without an output or after a failure: a list run gets its sizes this way, and
    // the decoder sees a full write and reads on.
    bytes_ += static_cast<std::int64_t>(count);
    return count;
}

void PartStream::Flush() {
    Guard([&] { out_->Flush(); });
}

PartWriter::PartWriter(const CliIo& io, OutputNames& names, const PartRules& rules)
    : io_(io), names_(names), rules_(rules), joins_(io, names, JoinRules{rules.strict, rules.list}) {}

void PartWriter::Say(const mail::PartInfo& info, const std::string& text) const {
    io_.err(std::string(kProgram) + ": " + Shown(source_) + ": line " + std::to_string(info.firstLine) +
            ": " + Shown(text) + "\n");
}

TStream* PartWriter::Begin(const mail::PartInfo& info) {
    if (rules_.only && info.encoding != *rules_.only)
        return nullptr;
    // The encoding filter comes first, so other parts do not use up the one wanted: with `only`
    // set to yEnc, a Base64 part before it leaves found_ at 0.
    if (rules_.firstOnly && found_ > 0)
        return nullptr;
    if (info.join && !rules_.firstOnly) {
        ++found_;
        joining_ = true;
        return joins_.Begin(info, source_);
    }
    ++found_;
    // Lets End tell a refused part from a filtered one. Both got nullptr, but only the refused one
    // counts as failed.
    counted_ = true;
    if (info.nameGuessed)
        Say(info, "name \"" + Cp1251FromUtf8(info.name) + "\" is not UTF-8; read as Windows-1251");
    const OutputTarget target = names_.Choose(info.name, found_);
    for (const std::string& note : target.notes)
        Say(info, note);
    path_ = target.path;
    if (rules_.list) {
        stream_ = std::make_unique<PartStream>(nullptr);
        return stream_.get();
    }
    if (path_.empty()) {
        stream_.reset();
        return nullptr;
    }
    try {
        pending_ = platform::CreatePendingFile(
            path_, platform::OutputRules::Replacing(target.replace).WithMode(info.mode));
    } catch (const std::exception& e) {
        Say(info, path_ + ": " + InWords(e.what(), path_));
        path_.clear();
        return nullptr;
    }
    standIn_ = io_.fileOutput ? io_.fileOutput(pending_->Stream()) : nullptr;
    stream_ = std::make_unique<PartStream>(standIn_ ? standIn_.get() : &pending_->Stream());
    return stream_.get();
}

void PartWriter::End(const mail::PartInfo& info, const mail::PartResult& result) {
    if (std::exchange(joining_, false)) {
        joins_.End(info, result);
        return;
    }
    if (!std::exchange(counted_, false))
        return;
    if (!stream_) {
        ++failed_; // said when it was refused
        return;
    }
    Finish(info, result);
    stream_.reset();
    standIn_.reset();
    pending_.reset();
}

void PartWriter::Finish(const mail::PartInfo& info, const mail::PartResult& result) {
    const std::string method = MethodName(info.encoding);
    // Strict mode returns before Commit, so End drops the pending file and nothing appears under
    // path_.
    if (!result.complete && rules_.strict) {
        Say(info, path_ + ": not written: " + result.reason);
        ++failed_;
        return;
    }
    if (!result.complete)
        Say(info, path_ + ": warning: " + result.reason);
    // A yEnc post carries its own size and CRC: one that fails them is kept, but the run fails.
    if (!result.complete && info.encoding == mail::Encoding::YEnc)
        ++failed_;
    for (const std::string& warning : result.warnings)
        Say(info, path_ + ": warning: " + warning);
    if (rules_.list) {
        // Taken as if written, so that the list names what a real run would.
        names_.Written(path_);
        io_.out(Shown(path_) + "\t" + std::to_string(stream_->Bytes()) + "\t" + method + "\n");
        return;
    }
    if (const std::string failure = Commit(); !failure.empty()) {
        Say(info, path_ + ": " + failure);
        ++failed_;
        return;
    }
    names_.Written(path_);
    io_.out(Shown(path_) + "\t" + std::to_string(stream_->Bytes()) + "\t" + method + "\n");
}

std::string PartWriter::Commit() {
    // PartStream holds errors back instead of raising them, so the flush must come first and
    // Failure() be checked after it; otherwise a file cut short by a full disk could be put in
    // place.
    stream_->Flush();
    if (!stream_->Failure().empty())
        return InWords(stream_->Failure(), path_);
    try {
        pending_->Commit();
    } catch (const std::exception& e) {
        return InWords(e.what(), path_);
    }
    return "";
}

void PartWriter::Abandon() {
    if (std::exchange(joining_, false))
        joins_.Abandon();
    counted_ = false;
    stream_.reset();
    standIn_.reset();
    pending_.reset();
}

} // namespace tarvimo::cli
