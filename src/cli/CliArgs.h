#pragma once
// The command line:
//   tarvimo-cli encode --uu|--mime [-f] [--name NAME|--header] [--wrap COLS] [--lf] [--progress] INPUT OUTPUT
//   tarvimo-cli decode --uu|--mime [-f] [--progress] INPUT [OUTPUT|FOLDER]
//   tarvimo-cli extract [-C DIR] [-f] [--strict] [--list] FILE...|-
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "codec/TextCodec.h"

namespace tarvimo::cli {

inline constexpr const char* kProgram = "tarvimo-cli";
// "-" names standard input as INPUT and standard output as OUTPUT.
inline constexpr const char* kStdName = "-";

struct CliArgs {
    enum class Action { Help, Version, Encode, Decode, Extract };
    Action action = Action::Help;
    UUMethods method = uuBase64;
    bool force = false;
    bool progress = false; // encode, decode: how far the run is, on standard error
    std::string input;
    // Decode: empty when none was given (the text's own name is used).
    std::string output;

    // Encode: the wrapper lines, with the name they give (1251). --header takes INPUT's own name.
    std::optional<std::string> wrapName;
    // Encode with --mime: characters a line; 0 puts the whole text on one line.
    std::optional<unsigned> wrap;
    bool lf = false;

    // Extract.
    std::vector<std::string> inputs;
    std::string folder; // -C; empty: the current folder
    bool strict = false;
    bool list = false;
};

struct UsageError {
    std::string message;
};

// args: the arguments after the program's name.
[[nodiscard]] std::variant<CliArgs, UsageError> ParseArgs(const std::vector<std::string>& args);

[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string HelpText();

} // namespace tarvimo::cli
