#pragma once
// Writes the files the mail reader finds, each under a name chosen by OutputNames, through a
// temporary file that is put in place only when the part ends well.
#include <memory>
#include <optional>
#include <string>

#include "CliRun.h"
#include "JoinWriter.h"
#include "OutputNames.h"
#include "mail/MailReader.h"
#include "platform/SafeOutput.h"

namespace tarvimo::cli {

struct PartRules {
    bool strict = false;    // a damaged part writes nothing
    bool list = false;      // nothing is written: the lines say what would be
    bool firstOnly = false; // decode: the first file (of `only`) is the one wanted
    std::optional<mail::Encoding> only;
};

// Counts what a part writes and keeps the first failure of its output instead of raising it, so
// that one full disk or refused name does not stop the reading of the parts after it.
class PartStream final : public TStream {
public:
    explicit PartStream(TStream* out) : out_(out) {}
    [[nodiscard]] std::int64_t Position() override { return bytes_; }
    void SetPosition(std::int64_t) override {}
    [[nodiscard]] std::int64_t Size() override { return bytes_; }
    [[nodiscard]] std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override;
    void Flush() override;
    [[nodiscard]] std::int64_t Bytes() const { return bytes_; }
    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    template <class Op> void Guard(Op op);

    TStream* out_; // nullptr: only counted
    std::int64_t bytes_ = 0;
    std::string failure_;
};

class PartWriter final : public mail::PartSink {
public:
    // source: the input's name for messages (1251).
    PartWriter(const CliIo& io, OutputNames& names, const PartRules& rules);
    void StartInput(const std::string& source) { source_ = source; }

    TStream* Begin(const mail::PartInfo& info) override;
    void End(const mail::PartInfo& info, const mail::PartResult& result) override;
    // The input failed in the middle of a part: what was begun is dropped.
    void Abandon();
    // After the last input: the files split over several parts are joined (see JoinWriter);
    // a joined message is read again through `reread`.
    void FinishJoins(const JoinedMessageReader& reread) { failed_ += joins_.Finish(reread); }

    [[nodiscard]] unsigned Found() const { return found_; }
    [[nodiscard]] unsigned Failed() const { return failed_; }

private:
    void Say(const mail::PartInfo& info, const std::string& text) const;
    void Finish(const mail::PartInfo& info, const mail::PartResult& result);
    // Puts the part's file in place; gives why it could not be, or "".
    [[nodiscard]] std::string Commit();

    const CliIo& io_;
    OutputNames& names_;
    PartRules rules_;
    std::string source_;
    unsigned found_ = 0;
    unsigned failed_ = 0;
    // The part being written.
    bool counted_ = false;
    std::string path_;
    std::unique_ptr<platform::PendingFile> pending_;
    std::unique_ptr<TStream> standIn_; // CliIo::fileOutput's
    std::unique_ptr<PartStream> stream_;
    JoinWriter joins_;
    bool joining_ = false; // the part being read is one of a joined file
};

[[nodiscard]] const char* MethodName(mail::Encoding e);

} // namespace tarvimo::cli
