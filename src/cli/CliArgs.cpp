#include "CliArgs.h"

#include <optional>

namespace tarvimo::cli {

std::variant<CliArgs, UsageError> ParseArgs(const std::vector<std::string>& args) {
    CliArgs a;
    std::optional<UUMethods> method;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg == kStdName || !arg.starts_with("-")) {
            positional.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            return CliArgs{};
        } else if (arg == "--version") {
            a.action = CliArgs::Action::Version;
            return a;
        } else if (arg == "--uu" || arg == "--mime") {
            const UUMethods m = arg == "--uu" ? uuCode : uuBase64;
            if (method && *method != m)
                return UsageError{"choose one of --uu and --mime"};
            method = m;
        } else if (arg == "-f" || arg == "--force") {
            a.force = true;
        } else if (arg == "--progress") {
            a.progress = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (positional.empty())
        return UsageError{"missing command (encode or decode)"};
    if (positional[0] == "encode")
        a.action = CliArgs::Action::Encode;
    else if (positional[0] == "decode")
        a.action = CliArgs::Action::Decode;
    else
        return UsageError{"unknown command " + positional[0]};
    if (!method)
        return UsageError{"missing --uu or --mime"};
    a.method = *method;
    if (positional.size() < 3)
        return UsageError{positional.size() < 2 ? "missing INPUT and OUTPUT" : "missing OUTPUT"};
    if (positional.size() > 3)
        return UsageError{"too many arguments"};
    a.input = positional[1];
    a.output = positional[2];
    if (a.input.empty() || a.output.empty())
        return UsageError{"empty file name"};
    return a;
}

std::string UsageText() {
    return std::string("Usage: ") + kProgram +
           " encode|decode --uu|--mime [-f|--force] [--progress] INPUT OUTPUT\n";
}

std::string HelpText() {
    return UsageText() +
           "Converts a file between its bytes and 7-bit text: UU lines (--uu) or MIME/Base64 lines\n"
           "(--mime), 45 bytes a line, lines ending in CR LF.\n"
           "\n"
           "  encode          bytes of INPUT to text in OUTPUT\n"
           "  decode          text of INPUT to bytes in OUTPUT\n"
           "  -f, --force     replace an existing OUTPUT\n"
           "      --progress  show on standard error how far the run is: percentage, bytes done\n"
           "                  and total, rate and time left (bytes and rate for standard input)\n"
           "  -               standard input as INPUT, standard output as OUTPUT\n"
           "  -h, --help      this text\n"
           "      --version   the version\n"
           "\n"
           "Exit status: 0 done, 1 failed, 2 usage error. OUTPUT is never the INPUT file; a failed run\n"
           "removes an OUTPUT file that it created or replaced.\n";
}

} // namespace tarvimo::cli
