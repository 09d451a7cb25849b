#pragma once
// One run of the command line, with the standard handles and texts passed in so that tests
// can run it in-process. Arguments, paths and texts are 1251.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/StdHandles.h"
#include "support/ProgressStream.h"
#include "support/Stream.h"

namespace tarvimo::cli {

struct CliIo {
    std::function<std::unique_ptr<TStream>()> openStdin;
    std::function<std::unique_ptr<TStream>()> openStdout;
    std::function<std::optional<platform::FileId>()> stdinId;
    std::function<std::optional<platform::FileId>()> stdoutId;
    std::function<void(const std::string&)> err;
    std::function<void(const std::string&)> out;
    // Tests: a stream that stands in for an output file's own (a failing device); unset, or
    // nullptr from it: the file's.
    std::function<std::unique_ptr<TStream>(TStream& file)> fileOutput;
    // For --progress: whether standard error rewrites a line in place, and the run's clock.
    std::function<bool()> errIsTerminal = [] { return false; };
    MillisecondClock clock = SteadyMilliseconds;
};

// The real standard handles and console.
[[nodiscard]] CliIo SystemIo();

enum ExitCode : int { kDone = 0, kFailed = 1, kUsage = 2 };

// args: the arguments after the program's name.
[[nodiscard]] int RunCli(const std::vector<std::string>& args, const CliIo& io);

} // namespace tarvimo::cli
