/*
 * Carries out one parsed command line and gives its exit code. Help and version print at once,
 * extraction and decoding to a folder or to the text's own name go to the by-name code, and the
 * rest becomes a Job. A Job first refuses an output it must not write, then pulls the input
 * through a chain of streams into the codec and on to the output, which for a file is a pending
 * temporary committed as the last step. An exception on the way ends in Failed, which lets go of
 * the streams and the temporary before telling the user.
 */
#include "CliRun.h"

#include <exception>
#include <variant>

#include "CliArgs.h"
#include "ErrorWords.h"
#include "ExtractRun.h"
#include "ProgressReport.h"
#include "StdStreams.h"
#include "TaggedStream.h"
#include "TerminalText.h"
#include "TextShaper.h"
#include "TextSniffer.h"
#include "Version.h"
#include "codec/TextCodec.h"
#include "platform/Platform.h"
#include "platform/SafeOutput.h"
#include "support/Cp1251.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {
namespace {

const std::string kStdinName = "standard input";
const std::string kStdoutName = "standard output";

class Job {
public:
    Job(const CliArgs& args, const CliIo& io) : a_(args), io_(io) {}

    [[nodiscard]] int Run() {
        // kDone from Refusal means that nothing stands in the way, not that the work is finished.
        if (const int refused = Refusal(); refused != kDone)
            return refused;
        try {
            Convert();
            return kDone;
        } catch (const FileFailure& f) {
            return Failed(f);
        } catch (const std::exception& e) {
            return Failed({InputName(), e.what()});
        }
    }

private:
    [[nodiscard]] bool InStd() const { return a_.input == kStdName; }
    [[nodiscard]] bool OutStd() const { return a_.output == kStdName; }
    [[nodiscard]] std::string InputName() const { return InStd() ? kStdinName : a_.input; }
    [[nodiscard]] std::string OutputName() const { return OutStd() ? kStdoutName : a_.output; }

    void Say(const std::string& file, const std::string& text) const {
        io_.err(std::string(kProgram) + ": " + Shown(file) + ": " + Shown(text) + "\n");
    }

    // Checks made before anything is opened, so that a refused run changes nothing.
    [[nodiscard]] int Refusal() const {
        // Compares identity and not spelling, so a.bin and ./a.bin count as one file. This comes
        // before the shortcut for standard output, so output redirected onto the input is refused
        // too. If either side has no id, the comparison is passed over.
        const auto inId = InStd() ? io_.stdinId() : platform::IdOfPath(a_.input);
        const auto outId = OutStd() ? io_.stdoutId() : platform::IdOfPath(a_.output);
        if (inId && outId && *inId == *outId) {
            Say(OutputName(), "is the same file as the input " + InputName());
            return kFailed;
        }
        if (OutStd())
            return kDone;
        // A device or FIFO is written as it is and has nothing to lose: no --force for it.
        switch (platform::KindOfPath(platform::FinalPath(a_.output))) {
        case platform::PathKind::Directory:
            Say(a_.output, "is a folder");
            return kFailed;
        case platform::PathKind::Regular:
        case platform::PathKind::Link:
            // Consent to replace covers files and links; a folder is refused even with it.
            if (a_.force)
                return kDone;
            Say(a_.output, "File exists (use --force to replace it)");
            return kFailed;
        case platform::PathKind::Missing:
        case platform::PathKind::Other:
            break;
        }
        return kDone;
    }

    // The order matters: the shaper's Begin, the codec, the shaper's End, the sniffer's verdict,
    // Flush, and only then Commit. An exception before Commit leaves pending_ uncommitted, and the
    // old file is not replaced.
    void Convert() {
        input_ = std::make_unique<TaggedStream>(OpenInput(), InputName());
        output_ = std::make_unique<TaggedStream>(CreateOutput(), OutputName());
        const TextShape shape = Shape();
        std::unique_ptr<TextShaper> shaper;
        // With a plain shape no shaper is made and the codec writes straight to output_.
        if (a_.action == CliArgs::Action::Encode && !shape.Plain())
            shaper = std::make_unique<TextShaper>(*output_, shape);
        TTextCodec codec;
        codec.Method = a_.method;
        codec.InputStream = input_.get();
        TextSniffer sniffer;
        std::unique_ptr<SniffingStream> sniffed;
        if (a_.action == CliArgs::Action::Decode) {
            sniffed = std::make_unique<SniffingStream>(*input_, sniffer);
            codec.InputStream = sniffed.get();
        }
        std::unique_ptr<ProgressStream> counted;
        if (a_.progress) {
            // Standard input's size is known only at its end.
            const std::int64_t total = InStd() ? -1 : input_->Size();
            // A member, unlike the other helpers here, because Failed must still interrupt the
            // report after the locals are gone.
            report_ = std::make_unique<ProgressReport>(io_.err, io_.errIsTerminal(), io_.clock);
            // Wraps whatever the codec would have read from, so when decoding the bytes pass
            // input_, then the sniffer, then this counter.
            counted = std::make_unique<ProgressStream>(
                *codec.InputStream, total, io_.clock, ProgressReport::kIntervalMs,
                [this](std::int64_t done, std::int64_t all) { report_->Update(done, all); });
            codec.InputStream = counted.get();
        }
        codec.OutputStream = shaper ? static_cast<TStream*>(shaper.get()) : output_.get();
        codec.OnMessage = [this](const std::string& text) { Say(InputName(), "warning:" + text); };
        if (shaper)
            shaper->Begin();
        if (a_.action == CliArgs::Action::Encode)
            codec.Encode();
        else
            codec.Decode();
        if (shaper)
            shaper->End();
        // Text of the other method, a mail message or a binary file decodes to garbage: the
        // output is dropped (a file keeps its old bytes) and the user told what the text is.
        if (sniffed && !sniffer.Holds(a_.method))
            throw FileFailure{InputName(), sniffer.Refusal(a_.method)};
        output_->Flush();
        if (report_)
            report_->Finish(counted->Position(), counted->Total());
        // For a pending file output_ is a wrapper around its stream, so the wrapper goes before
        // Commit deals with the file.
        output_.reset();
        input_.reset();
        // Empty for standard output, devices and FIFOs, which have no temporary to put in place.
        if (pending_) {
            try {
                pending_->Commit();
            } catch (const Exception& e) {
                throw FileFailure{a_.output, e.what()};
            }
        }
    }

    [[nodiscard]] TextShape Shape() const {
        TextShape shape;
        shape.method = a_.method;
        // Arguments arrive in 1251, while the shape carries the name in UTF-8.
        if (a_.wrapName)
            shape.name = Utf8From1251(*a_.wrapName);
        shape.wrap = a_.wrap;
        shape.lf = a_.lf;
        return shape;
    }

    [[nodiscard]] std::unique_ptr<TStream> OpenInput() {
        if (InStd())
            return io_.openStdin();
        try {
            // No lock: another program's lock never stops a read.
            return platform::OpenFileShared(a_.input);
        } catch (const Exception& e) {
            throw FileFailure{a_.input, e.what()};
        }
    }

    // A file goes to a temporary beside it, put in place when the run succeeded; a device or
    // FIFO the user named has no file to keep and is written as it is. A link the user named is
    // followed: the file it leads to is the one replaced.
    [[nodiscard]] std::unique_ptr<TStream> CreateOutput() {
        if (OutStd())
            return io_.openStdout();
        const std::string target = platform::FinalPath(a_.output);
        try {
            // Returning here leaves pending_ empty, which is what tells Convert there is nothing
            // to commit.
            if (platform::KindOfPath(target) == platform::PathKind::Other)
                return platform::CreateFileWrite(target);
            pending_ = platform::CreatePendingFile(target, platform::OutputRules::Replacing(a_.force));
        } catch (const Exception& e) {
            throw FileFailure{a_.output, e.what()};
        }
        if (auto standIn = io_.fileOutput ? io_.fileOutput(pending_->Stream()) : nullptr)
            return std::make_unique<TaggedStream>(std::move(standIn), a_.output);
        return std::make_unique<TaggedStream>(pending_->Stream(), a_.output);
    }

    [[nodiscard]] int Failed(const FileFailure& f) {
        // The temporary goes, and the file it was to replace stays as it was.
        output_.reset();
        pending_.reset();
        input_.reset();
        if (report_)
            report_->Interrupt();
        // A failure on the output is explained from the path a link leads to, since that is where
        // the file was to be created; the message still shows the name the user gave.
        Say(f.file, InWords(f.reason, f.file == a_.output ? platform::FinalPath(a_.output) : f.file));
        return kFailed;
    }

    const CliArgs& a_;
    const CliIo& io_;
    std::unique_ptr<TStream> input_;
    // Declared ahead of output_ so that it is destroyed after it, as output_ may wrap its stream.
    std::unique_ptr<platform::PendingFile> pending_;
    std::unique_ptr<TStream> output_;
    std::unique_ptr<ProgressReport> report_;
};

} // namespace

// Leaves fileOutput unset and the clock at its default. A standard handle is touched only when its
// function is called.
CliIo SystemIo() {
    CliIo io;
    io.openStdin = [] { return std::make_unique<InputPipeStream>(platform::StdinChannel()); };
    io.openStdout = [] { return std::make_unique<OutputPipeStream>(platform::StdoutChannel()); };
    io.stdinId = [] { return platform::IdOfStdin(); };
    io.stdoutId = [] { return platform::IdOfStdout(); };
    io.err = [](const std::string& text) { platform::WriteStderr(text); };
    io.out = [](const std::string& text) { platform::WriteStdout(text); };
    io.errIsTerminal = [] { return platform::StderrIsTerminal(); };
    return io;
}

// Gives 2 for a bad command line, 0 for help and version, and otherwise what the run returns.
int RunCli(const std::vector<std::string>& args, const CliIo& io) {
    const auto parsed = ParseArgs(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        io.err(std::string(kProgram) + ": " + usage->message + "\n" + UsageText() + "Try '" + kProgram +
               " --help' for more.\n");
        return kUsage;
    }
    const auto& a = std::get<CliArgs>(parsed);
    switch (a.action) {
    case CliArgs::Action::Help:
        io.out(HelpText());
        return kDone;
    case CliArgs::Action::Version:
        io.out(std::string(kProgram) + " " + TARVIMO_VERSION + "\n");
        return kDone;
    case CliArgs::Action::Extract:
        return RunExtract(a, io);
    case CliArgs::Action::Decode:
        // Without an output, or with an existing folder as output, the file's name has to come
        // from the text itself, while a Job needs it beforehand.
        if (a.output.empty() || platform::DirectoryExists(a.output))
            return RunDecodeByName(a, io);
        return Job(a, io).Run();
    default:
        return Job(a, io).Run();
    }
}

} // namespace tarvimo::cli
