#include "CliRun.h"

#include <exception>
#include <variant>

#include "CliArgs.h"
#include "ProgressReport.h"
#include "StdStreams.h"
#include "TaggedStream.h"
#include "Version.h"
#include "codec/TextCodec.h"
#include "platform/Platform.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {
namespace {

const std::string kStdinName = "standard input";
const std::string kStdoutName = "standard output";

class Job {
public:
    Job(const CliArgs& args, const CliIo& io) : a_(args), io_(io) {}

    [[nodiscard]] int Run() {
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
        io_.err(std::string(kProgram) + ": " + file + ": " + text + "\n");
    }

    // Checks made before anything is opened, so that a refused run changes nothing.
    [[nodiscard]] int Refusal() const {
        const auto inId = InStd() ? io_.stdinId() : platform::IdOfPath(a_.input);
        const auto outId = OutStd() ? io_.stdoutId() : platform::IdOfPath(a_.output);
        if (inId && outId && *inId == *outId) {
            Say(OutputName(), "is the same file as the input " + InputName());
            return kFailed;
        }
        if (!OutStd() && !a_.force && platform::PathExists(a_.output)) {
            Say(a_.output, "File exists (use --force to replace it)");
            return kFailed;
        }
        return kDone;
    }

    void Convert() {
        input_ = std::make_unique<TaggedStream>(OpenInput(), InputName());
        output_ = std::make_unique<TaggedStream>(CreateOutput(), OutputName());
        TTextCodec codec;
        codec.Method = a_.method;
        codec.InputStream = input_.get();
        std::unique_ptr<ProgressStream> counted;
        if (a_.progress) {
            // Standard input's size is known only at its end.
            const std::int64_t total = InStd() ? -1 : input_->Size();
            report_ = std::make_unique<ProgressReport>(io_.err, io_.errIsTerminal(), io_.clock);
            counted = std::make_unique<ProgressStream>(
                *input_, total, io_.clock, ProgressReport::kIntervalMs,
                [this](std::int64_t done, std::int64_t all) { report_->Update(done, all); });
            codec.InputStream = counted.get();
        }
        codec.OutputStream = output_.get();
        codec.OnMessage = [this](const std::string& text) { Say(InputName(), "warning:" + text); };
        if (a_.action == CliArgs::Action::Encode)
            codec.Encode();
        else
            codec.Decode();
        output_->Flush();
        if (report_)
            report_->Finish(counted->Position(), counted->Total());
        output_.reset();
        input_.reset();
    }

    [[nodiscard]] std::unique_ptr<TStream> OpenInput() {
        if (InStd())
            return io_.openStdin();
        try {
            return platform::OpenFileRead(a_.input);
        } catch (const Exception& e) {
            throw FileFailure{a_.input, e.what()};
        }
    }

    [[nodiscard]] std::unique_ptr<TStream> CreateOutput() {
        if (OutStd())
            return io_.openStdout();
        std::unique_ptr<TStream> s;
        try {
            s = platform::CreateFileWrite(a_.output);
        } catch (const Exception& e) {
            throw FileFailure{a_.output, e.what()};
        }
        // Only a file on disk that this run emptied is ours to remove; never a device.
        removeOnFailure_ = platform::IsRegularFile(a_.output);
        return s;
    }

    [[nodiscard]] int Failed(const FileFailure& f) {
        // Closed first: an open file cannot be removed everywhere.
        output_.reset();
        input_.reset();
        if (report_)
            report_->Interrupt();
        Say(f.file, f.reason);
        if (removeOnFailure_ && !platform::DeleteFile(a_.output))
            Say(a_.output, "could not remove the incomplete output");
        return kFailed;
    }

    const CliArgs& a_;
    const CliIo& io_;
    std::unique_ptr<TStream> input_;
    std::unique_ptr<TStream> output_;
    std::unique_ptr<ProgressReport> report_;
    bool removeOnFailure_ = false;
};

} // namespace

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
    default:
        return Job(a, io).Run();
    }
}

} // namespace tarvimo::cli
