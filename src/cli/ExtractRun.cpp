#include "ExtractRun.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ErrorWords.h"
#include "PartWriter.h"
#include "TaggedStream.h"
#include "TerminalText.h"
#include "platform/FileSystem.h"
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
            writer_.Abandon();
            Say(f.file, InWords(f.reason, f.file));
        } catch (const std::exception& e) {
            writer_.Abandon();
            Say(shown, e.what());
        }
        return false;
    }

    void Say(const std::string& file, const std::string& text) const {
        io_.err(std::string(kProgram) + ": " + Shown(file) + ": " + Shown(text) + "\n");
    }

    [[nodiscard]] const PartWriter& Writer() const { return writer_; }

    // Joins what was split over several parts; a joined message is read like an input.
    void FinishJoins() {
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
            // No lock: a mail reader's shared lock never stops us, and a deliverer never waits.
            return platform::OpenFileShared(input);
        } catch (const Exception& e) {
            throw FileFailure{input, e.what()};
        }
    }

    const CliIo& io_;
    OutputNames names_;
    PartWriter writer_;
    PartRules rules_;
};

void Tell(const CliIo& io, const std::string& folder, const std::string& text) {
    io.err(std::string(kProgram) + ": " + Shown(folder) + ": " + text + "\n");
}

[[nodiscard]] bool FolderMissing(const CliIo& io, const std::string& folder) {
    if (folder.empty() || platform::DirectoryExists(folder))
        return false;
    Tell(io, folder, "no such folder");
    return true;
}

// The shortest prefix of the path that is missing: where making the folders stopped.
[[nodiscard]] std::string FirstMissing(std::string path) {
    for (;;) {
        std::string parent = ExtractFilePath(path);
        while (parent.size() > 1 && (parent.back() == PathDelim || parent.back() == '/'))
            parent.pop_back();
        if (parent.empty() || parent == path || platform::PathExists(parent))
            return path;
        path = std::move(parent);
    }
}

// -C names where the files go: a folder that is not there yet is made, with its parents, and
// said, so that a typo does not go unseen. Listing writes nothing and makes nothing.
[[nodiscard]] bool FolderReady(const CliIo& io, const std::string& folder, bool listing) {
    if (folder.empty() || platform::DirectoryExists(folder))
        return true;
    if (platform::PathExists(folder)) {
        Tell(io, folder, "is not a folder");
        return false;
    }
    if (listing)
        return true;
    ForceDirs(folder);
    if (platform::DirectoryExists(folder)) {
        Tell(io, folder, "folder created");
        return true;
    }
    const std::string why = platform::WhyCannotCreate(FirstMissing(folder));
    Tell(io, folder, why.empty() ? "the folder cannot be created" : "the folder cannot be created: " + why);
    return false;
}

} // namespace

int RunExtract(const CliArgs& a, const CliIo& io) {
    if (!FolderReady(io, a.folder, a.list))
        return kFailed;
    PartRules rules;
    rules.strict = a.strict;
    rules.list = a.list;
    Reading reading(io, a.inputs, a.folder, a.force, rules);
    bool failed = false;
    for (const std::string& input : a.inputs) {
        const unsigned before = reading.Writer().Found();
        if (!reading.Read(input)) {
            failed = true;
        } else if (reading.Writer().Found() == before) {
            reading.Say(input == kStdName ? kStdinName : input, "holds no file");
            failed = true;
        }
    }
    reading.FinishJoins();
    return failed || reading.Writer().Failed() > 0 ? kFailed : kDone;
}

int RunDecodeByName(const CliArgs& a, const CliIo& io) {
    if (FolderMissing(io, a.output))
        return kFailed;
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
