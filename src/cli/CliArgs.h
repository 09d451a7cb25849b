#pragma once
// The command line: tarvimo-cli encode|decode --uu|--mime [-f|--force] [--progress] INPUT OUTPUT.
#include <string>
#include <variant>
#include <vector>

#include "codec/TextCodec.h"

namespace tarvimo::cli {

inline constexpr const char* kProgram = "tarvimo-cli";
// "-" names standard input as INPUT and standard output as OUTPUT.
inline constexpr const char* kStdName = "-";

struct CliArgs {
    enum class Action { Help, Version, Encode, Decode };
    Action action = Action::Help;
    UUMethods method = uuBase64;
    bool force = false;
    bool progress = false; // how far the run is, on standard error
    std::string input;
    std::string output;
};

struct UsageError {
    std::string message;
};

// args: the arguments after the program's name.
[[nodiscard]] std::variant<CliArgs, UsageError> ParseArgs(const std::vector<std::string>& args);

[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string HelpText();

} // namespace tarvimo::cli
