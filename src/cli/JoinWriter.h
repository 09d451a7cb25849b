#pragma once
// Joins the files that were split over several posts or messages (mail::JoinInfo): every part's
// decoded bytes go straight to their place in the file's temporary, whatever the order the parts
// come in, from whichever input of the run; the file is put in place once all inputs are read.
//
// Where a part goes:
// - a part with an offset (yEnc) is written at it;
// - a part known only by its number is written after the parts before it when they are all in;
//   one that comes before them is written to a second temporary (the spill) and copied to its
//   place once, when the file is complete. Parts in order, the usual case, cost one pass.
// Nothing of a part's bytes is held in memory; per part only its number, place, length and checks.
//
// A file is complete when every part from 1 to the total came in without damage, the parts
// cover the file without gap or overlap, and the size and CRC-32 (when the parts give them)
// match. An incomplete file is never put under its name: what was decoded is kept as
// NAME.incomplete, or, under --strict, nothing is kept. A part that comes again after a good copy
// of it is passed over with a note; one that comes after a damaged copy replaces it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CliRun.h"
#include "OutputNames.h"
#include "mail/Parts.h"
#include "platform/SafeOutput.h"

namespace tarvimo::cli {

struct JoinRules {
    bool strict = false; // an incomplete file keeps nothing
    bool list = false;   // nothing is written: the lines say what would be, part by part
};

// A joined message (message/partial) is given back, as a stream positioned at its start, to be
// read again; `label` names it for messages.
using JoinedMessageReader = std::function<void(TStream& text, const std::string& label)>;

class JoinWriter {
public:
    JoinWriter(const CliIo& io, OutputNames& names, const JoinRules& rules);
    ~JoinWriter();
    JoinWriter(const JoinWriter&) = delete;
    JoinWriter& operator=(const JoinWriter&) = delete;

    // A part of a joined file starts (info.join is set); `source` and info.firstLine place it for
    // messages. The stream its bytes go to, or nullptr when they are not wanted (a duplicate of a
    // good part, a file whose temporary could not be made).
    [[nodiscard]] TStream* Begin(const mail::PartInfo& info, const std::string& source);
    // The part begun last ended.
    void End(const mail::PartInfo& info, const mail::PartResult& result);
    // The input failed inside the part begun last: it counts as not received.
    void Abandon();

    // After the last input: the joined messages are handed to `reread` (in the order their
    // first parts came), then every complete file is put in place and every other one reported.
    // Gives how many files could not be written whole.
    [[nodiscard]] unsigned Finish(const JoinedMessageReader& reread);

    // How many joined files the run has met so far.
    [[nodiscard]] std::size_t Files() const { return files_.size(); }

    struct Piece;
    struct File;

private:
    [[nodiscard]] File& FileFor(const mail::PartInfo& info);
    [[nodiscard]] TStream* Place(File& file, Piece& piece);
    [[nodiscard]] std::string Check(File& file) const;
    [[nodiscard]] bool Settle(File& file);
    [[nodiscard]] bool Keep(File& file, const std::string& why);
    [[nodiscard]] bool InPlace(const File& file) const;
    void Wrote(File& file, unsigned number, std::int64_t place, std::int64_t length);
    void Assemble(File& file, TStream& to, bool all);
    [[nodiscard]] std::string Written(File& file, const std::string& path, bool replace);
    void Say(const std::string& where, const std::string& text) const;
    void List(const File& file, const std::string& why) const;

    const CliIo& io_;
    OutputNames& names_;
    JoinRules rules_;
    std::vector<std::unique_ptr<File>> files_; // in the order their first parts came
    std::map<std::string, File*> byKey_;
    // The part being written.
    File* current_ = nullptr;
    unsigned currentNumber_ = 0;
    std::unique_ptr<TStream> stream_;
};

} // namespace tarvimo::cli
