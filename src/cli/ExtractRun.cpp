/*
 * Writes out the files held in mail or encoded texts under names taken from the texts. Both entry
 * points check the folder, set the rules and build one Reading, which feeds each input to the mail
 * reader with its PartWriter as the receiver. The writer's counts of found and failed parts live
 * through the whole run, and the exit code is drawn from them. Extraction takes many inputs and
 * joins split files at the end; decoding by name takes one input and only its first fitting file.
 */
#include "ExtractRun.h"

#include <exception>
#include <memory>
#include <vector>

#include "PartWriter.h"
#include "TaggedStream.h"
#include "platform/Platform.h"
#include "platform/SafeOutput.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {
namespace {

const std::string kStdinName = "standard input";

class Reading {
public:
    Reading(const CliIo& io, const std::vector<std::string>& inputs, const std::string& folder, bool force,
            const PartRules& rules)
        : io_(io), names_(folder, force, IdsOf(inputs)), writer_(io, names_, rules), rules_(rules) {}

    // Reads one input to its end; false when it could not be read whole.
    [[nodiscard]] bool Read(const std::string& input) {
        const std::string shown = input == kStdName ? kStdinName : input;
        writer_.StartInput(shown);
        try {
            TaggedStream in(Open(input), shown);
            mail::ReadOptions options;
            options.strict = rules_.strict;
            mail::ReadFiles(in, writer_, options);
            return true;
        } catch (const FileFailure& f) {
            // The writer is told to give up the unfinished part first, so the next input starts
            // afresh.
            writer_.Abandon();
            Say(f.file, f.reason);
        } catch (const std::exception& e) {
            writer_.Abandon();
            Say(shown, e.what());
        }
        return false;
    }

    void Say(const std::string& file, const std::string& text) const {
        io_.err(std::string(kProgram) + ": " + file + ": " + text + "\n");
    }

    [[nodiscard]] const PartWriter& Writer() const { return writer_; }

    // Joins what was split over several parts; a joined message is read like an input.
    void FinishJoins() {
        // The label stands in for an input's name in messages about the joined text.
        writer_.FinishJoins([this](TStream& text, const std::string& label) {
            writer_.StartInput(label);
            mail::ReadOptions options;
            options.strict = rules_.strict;
            try {
                mail::ReadFiles(text, writer_, options);
            } catch (const std::exception& e) {
                writer_.Abandon();
                Say(label, e.what());
            }
        });
    }

private:
    // Runs while names_ is being built, before an input is opened for reading. An input without an
    // id is left out.
    [[nodiscard]] std::vector<platform::FileId> IdsOf(const std::vector<std::string>& inputs) const {
        std::vector<platform::FileId> ids;
        for (const std::string& input : inputs) {
            const auto id = input == kStdName ? io_.stdinId() : platform::IdOfPath(input);
            if (id)
                ids.push_back(*id);
        }
        return ids;
    }

    [[nodiscard]] std::unique_ptr<TStream> Open(const std::string& input) const {
        if (input == kStdName)
            return io_.openStdin();
        try {
            return platform::OpenFileRead(input);
        } catch (const Exception& e) {
            throw FileFailure{input, e.what()};
        }
    }

    // The order of these members counts: IdsOf uses io_ to build names_, and writer_ is built on
    // names_.
    const CliIo& io_;
    OutputNames names_;
    PartWriter writer_;
    PartRules rules_;
};

// An empty folder means the current one and is not looked up.
[[nodiscard]] bool FolderMissing(const CliIo& io, const std::string& folder) {
    if (folder.empty() || platform::DirectoryExists(folder))
        return false;
    io.err(std::string(kProgram) + ": " + folder + ": no such folder\n");
    return true;
}

} // namespace

int RunExtract(const CliArgs& a, const CliIo& io) {
    if (FolderMissing(io, a.folder))
        return kFailed;
    PartRules rules;
    rules.strict = a.strict;
    rules.list = a.list;
    Reading reading(io, a.inputs, a.folder, a.force, rules);
    bool failed = false;
    for (const std::string& input : a.inputs) {
        // Found runs on over all inputs, so only the difference tells about this one: 3 before and
        // 3 after means it held no file.
        const unsigned before = reading.Writer().Found();
        if (!reading.Read(input)) {
            failed = true;
        } else if (reading.Writer().Found() == before) {
            reading.Say(input == kStdName ? kStdinName : input, "holds no file");
            failed = true;
        }
    }
    // Waits for the last input, since the parts of one file may be spread over several. An input
    // that failed does not stop the joining.
    reading.FinishJoins();
    // One bad input or one failed part is enough for kFailed, though the other inputs have still
    // been read.
    return failed || reading.Writer().Failed() > 0 ? kFailed : kDone;
}

// With one input and a new writer, a count of 0 after reading means that no named file of the
// wanted encoding was found.
int RunDecodeByName(const CliArgs& a, const CliIo& io) {
    if (FolderMissing(io, a.output))
        return kFailed;
    // Any method but uuCode is looked for as Base64.
    const mail::Encoding wanted = a.method == uuCode ? mail::Encoding::UU : mail::Encoding::Base64;
    PartRules rules;
    rules.firstOnly = true;
    rules.only = wanted;
    Reading reading(io, {a.input}, a.output, a.force, rules);
    if (!reading.Read(a.input))
        return kFailed;
    if (reading.Writer().Found() == 0) {
        reading.Say(a.input == kStdName ? kStdinName : a.input,
                    std::string("holds no ") + (a.method == uuCode ? "UU" : "Base64") + " file with a name");
        return kFailed;
    }
    return reading.Writer().Failed() > 0 ? kFailed : kDone;
}

} // namespace tarvimo::cli
