#pragma once
// The commands that write files under the names a text gives: extract, and decode without an
// OUTPUT file.
#include "CliArgs.h"
#include "CliRun.h"

namespace tarvimo::cli {

[[nodiscard]] int RunExtract(const CliArgs& args, const CliIo& io);
[[nodiscard]] int RunDecodeByName(const CliArgs& args, const CliIo& io);

} // namespace tarvimo::cli
