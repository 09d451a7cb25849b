/*
 * Turns the command line into either a checked CliArgs or a UsageError whose text names the first
 * problem met. ParseArgs runs in stages: Reader sorts the arguments into a Given without knowing
 * the command, the first positional word then picks the command, options owned by another command
 * are refused, and Convert or Extract checks the rest and fills the result. Nothing here opens a
 * file or prints, so the checks look at spelling and combinations only. Options may stand before
 * or after the command, because that word is looked up only once everything has been read.
 */
#include "CliArgs.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tarvimo::cli {
namespace {

// Longer lines than this are no text any mail or news tool takes; the limit keeps a typo from
// meaning a line of gigabytes.
constexpr unsigned kMaxWrap = 1'000'000;

enum class Command { Encode, Decode, Extract };

// The options as given, before the command says which of them apply.
struct Given {
    // Empty until --uu or --mime is seen, so that a missing method can be told from a chosen one.
    std::optional<UUMethods> method;
    bool force = false;
    bool progress = false;
    std::optional<std::string> name;
    bool header = false;
    std::optional<std::string> wrap;
    bool lf = false;
    std::optional<std::string> folder;
    bool strict = false;
    bool list = false;
    // The command word comes first, at index 0, followed by the file names.
    std::vector<std::string> positional;
    // Options that belong to one command, by their spelling, to name in an error.
    std::vector<std::pair<std::string, Command>> owned;
};

// Matches the exact lower-case word; Encode or enc gives nothing, and ParseArgs reports an unknown
// command.
[[nodiscard]] std::optional<Command> CommandOf(const std::string& word) {
    if (word == "encode")
        return Command::Encode;
    if (word == "decode")
        return Command::Decode;
    if (word == "extract")
        return Command::Extract;
    return std::nullopt;
}

[[nodiscard]] const char* NameOf(Command c) {
    return c == Command::Encode ? "encode" : c == Command::Decode ? "decode" : "extract";
}

// The last component of a path, as the file system would name the file.
[[nodiscard]] std::string LastComponent(const std::string& path) {
    // Both separators count on every platform: a\b/c.txt gives c.txt. A path that ends in one,
    // such as dir/, gives an empty name, which EncodeOptions refuses.
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Accepts a plain decimal number and nothing around it: 0, 60 and 1000000 pass, while 61 is no
// multiple of 4, 60x leaves an unread x, and a sign or a space in front stops from_chars at once.
// A number too large for unsigned comes back as an error code, not as a wrapped value.
[[nodiscard]] std::optional<unsigned> ParseWrap(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > kMaxWrap ||
        value % 4 != 0)
        return std::nullopt;
    return value;
}

// Takes one argument; gives an error text, or "" when it was taken.
class Reader {
public:
    explicit Reader(const std::vector<std::string>& args) : args_(args) {}

    // Goes through the arguments once and stops at the first error, or at --help or --version,
    // which end the reading with a finished CliArgs; later arguments are then not looked at. Thus
    // --help --bogus is accepted, but --bogus --help is an error.
    [[nodiscard]] std::variant<Given, UsageError, CliArgs> Read() {
        Given g;
        bool optionsEnded = false;
        // The index is a member because Valued moves it past a value taken from the next argument,
        // which this loop then skips.
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            // The lone standard-stream name counts as a file name although it starts with a dash,
            // and after -- so does whatever follows: encode --uu -- -x out reads a file called -x.
            if (optionsEnded || arg == kStdName || !arg.starts_with("-")) {
                g.positional.push_back(arg);
            } else if (arg == "--help" || arg == "-h") {
                return CliArgs{};
            } else if (arg == "--version") {
                CliArgs a;
                a.action = CliArgs::Action::Version;
                return a;
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (std::string error = Option(arg, g); !error.empty()) {
                return UsageError{error};
            }
        }
        return g;
    }

private:
    // Records one option in g and returns an empty text, or returns the error. The plain flags are
    // tested before the options with a value, and the order of the last branches matters: missing_
    // is worth asking about only after the Valued calls have all come back empty.
    [[nodiscard]] std::string Option(const std::string& arg, Given& g) {
        if (arg == "--uu" || arg == "--mime") {
            const UUMethods m = arg == "--uu" ? uuCode : uuBase64;
            // Repeating the same method is accepted; only a contradiction is an error.
            if (g.method && *g.method != m)
                return "choose one of --uu and --mime";
            g.method = m;
        } else if (arg == "-f" || arg == "--force") {
            g.force = true;
        } else if (arg == "--progress") {
            g.progress = true;
        } else if (arg == "--header") {
            g.header = true;
            // Recorded rather than checked, since the command word may come later in the list.
            g.owned.emplace_back(arg, Command::Encode);
        } else if (arg == "--lf") {
            g.lf = true;
            g.owned.emplace_back(arg, Command::Encode);
        } else if (arg == "--strict" || arg == "--list") {
            (arg == "--strict" ? g.strict : g.list) = true;
            g.owned.emplace_back(arg, Command::Extract);
        } else if (const auto v = Valued(arg, "--name", "")) {
            g.name = *v;
            g.owned.emplace_back("--name", Command::Encode);
        } else if (const auto cols = Valued(arg, "--wrap", "")) {
            g.wrap = *cols;
            g.owned.emplace_back("--wrap", Command::Encode);
        } else if (const auto dir = Valued(arg, "-C", "--directory")) {
            g.folder = *dir;
            // Named -C even when --directory was typed, so an error shows that spelling.
            g.owned.emplace_back("-C", Command::Extract);
        } else if (missing_) {
            // Reached when the option was recognised but stood last, as in encode --name; without
            // this test it would be reported as unknown.
            return arg + " needs a value";
        } else {
            return "unknown option " + arg;
        }
        return "";
    }

    // The value of an option spelt "--opt VALUE" or "--opt=VALUE".
    [[nodiscard]] std::optional<std::string> Valued(const std::string& arg, const std::string& opt,
                                                    const std::string& longOpt) {
        for (const std::string& o : {opt, longOpt}) {
            if (o.empty())
                continue;
            if (arg.starts_with(o + "="))
                return arg.substr(o.size() + 1);
            if (arg != o)
                continue;
            if (i_ + 1 >= args_.size()) {
                missing_ = true;
                return std::nullopt;
            }
            // The next argument is the value whatever it looks like, so --name --lf names the
            // wrapper --lf. Moving the index here keeps Read from seeing it again.
            return args_[++i_];
        }
        return std::nullopt;
    }

    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    bool missing_ = false;
};

[[nodiscard]] std::optional<UsageError> EncodeOptions(const Given& g, CliArgs& a) {
    if (g.name && g.header)
        return UsageError{"choose one of --name and --header"};
    if (g.header && a.input == kStdName)
        return UsageError{"--header takes the name of an INPUT file; give standard input one with --name"};
    if (g.name || g.header) {
        const std::string name = g.name ? *g.name : LastComponent(a.input);
        // The name goes on the begin line, so a line break in it would split that line. The length
        // 3 is given because a string built from the literal alone would stop at the NUL and leave
        // it unchecked.
        if (name.empty() || name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return UsageError{"the wrapper's name must be one line, not empty"};
        a.wrapName = name;
    }
    if (g.wrap) {
        if (a.method != uuBase64)
            return UsageError{"--wrap applies to --mime only: UU lines have one length"};
        a.wrap = ParseWrap(*g.wrap);
        // Tests whether there is a value, not whether it is zero, so --wrap 0 passes.
        if (!a.wrap)
            return UsageError{"--wrap takes 0 or a multiple of 4 up to 1000000"};
    }
    a.lf = g.lf;
    return std::nullopt;
}

[[nodiscard]] std::variant<CliArgs, UsageError> Convert(const Given& g, Command command) {
    CliArgs a;
    a.action = command == Command::Encode ? CliArgs::Action::Encode : CliArgs::Action::Decode;
    if (!g.method)
        return UsageError{"missing --uu or --mime"};
    a.method = *g.method;
    a.force = g.force;
    a.progress = g.progress;
    // The count includes the command word: decode needs INPUT only, encode needs INPUT and OUTPUT.
    const std::size_t minimum = command == Command::Decode ? 2 : 3;
    if (g.positional.size() < minimum)
        return UsageError{g.positional.size() < 2 ? "missing INPUT and OUTPUT" : "missing OUTPUT"};
    if (g.positional.size() > 3)
        return UsageError{"too many arguments"};
    a.input = g.positional[1];
    // An empty output means that none was given; since a typed empty name is refused just below,
    // the two cannot be confused.
    a.output = g.positional.size() > 2 ? g.positional[2] : "";
    if (a.input.empty() || (g.positional.size() > 2 && a.output.empty()))
        return UsageError{"empty file name"};
    if (command == Command::Encode)
        if (auto error = EncodeOptions(g, a))
            return *error;
    return a;
}

// Refuses --uu, --mime and --progress itself, because they serve two commands and so are not in
// the owned list.
[[nodiscard]] std::variant<CliArgs, UsageError> Extract(const Given& g) {
    CliArgs a;
    a.action = CliArgs::Action::Extract;
    if (g.method)
        return UsageError{"extract finds the method of each file itself: no --uu or --mime"};
    if (g.progress)
        return UsageError{"--progress applies to encode and decode only"};
    a.force = g.force;
    a.strict = g.strict;
    a.list = g.list;
    a.folder = g.folder.value_or("");
    // Checked through g.folder, because a.folder is also empty when -C was not given at all, which
    // is allowed.
    if (g.folder && a.folder.empty())
        return UsageError{"empty folder name"};
    // Skipping the first element needs a non-empty list, which ParseArgs has made sure of.
    a.inputs.assign(g.positional.begin() + 1, g.positional.end());
    if (a.inputs.empty())
        return UsageError{"missing FILE (or - for standard input)"};
    if (std::count(a.inputs.begin(), a.inputs.end(), kStdName) > 1)
        return UsageError{"standard input can be read once"};
    if (std::find(a.inputs.begin(), a.inputs.end(), "") != a.inputs.end())
        return UsageError{"empty file name"};
    return a;
}

} // namespace

std::variant<CliArgs, UsageError> ParseArgs(const std::vector<std::string>& args) {
    auto read = Reader(args).Read();
    if (auto* done = std::get_if<CliArgs>(&read))
        return *done;
    if (auto* error = std::get_if<UsageError>(&read))
        return *error;
    const Given& g = std::get<Given>(read);
    if (g.positional.empty())
        return UsageError{"missing command (encode, decode or extract)"};
    const auto command = CommandOf(g.positional[0]);
    if (!command)
        return UsageError{"unknown command " + g.positional[0]};
    // The first such option in the order typed is named: decode --uu --lf in out gives "--lf
    // applies to encode only". This runs before the file names are counted, so that error comes
    // first.
    for (const auto& [option, owner] : g.owned)
        if (owner != *command)
            return UsageError{option + " applies to " + NameOf(owner) + " only"};
    return *command == Command::Extract ? Extract(g) : Convert(g, *command);
}

std::string UsageText() {
    return std::string("Usage: ") + kProgram +
           " encode|decode --uu|--mime [-f|--force] [--progress] INPUT OUTPUT\n"
           "       " +
           kProgram + " encode --uu|--mime [-f] [--name NAME|--header] [--wrap COLS] [--lf] INPUT OUTPUT\n" +
           "       " + kProgram + " decode --uu|--mime [-f] INPUT [FOLDER]\n" + "       " + kProgram +
           " extract [-C DIR] [-f] [--strict] [--list] FILE...|-\n";
}

// Starts with UsageText, so a changed option has to be altered both there and in the list below,
// and its limits, such as the multiple of 4 for --wrap, have to agree with the checks above.
std::string HelpText() {
    return UsageText() +
           "Converts a file between its bytes and 7-bit text: UU lines (--uu) or MIME/Base64 lines\n"
           "(--mime), 45 bytes a line, lines ending in CR LF; and takes the files out of saved mail\n"
           "messages, mailboxes, news posts and texts with begin ... end blocks.\n"
           "\n"
           "  encode          bytes of INPUT to text in OUTPUT\n"
           "  decode          text of INPUT to bytes in OUTPUT (a text with no line of the method is\n"
           "                  refused, saying what it seems to hold); without OUTPUT, or with a FOLDER,\n"
           "                  the first begin/begin-base64 block of that method (or mail part) is\n"
           "                  written under the name the text gives, by the rules of extract\n"
           "  extract         every file that the FILEs (or standard input) hold, each under its own\n"
           "                  name; one line on standard output per file: NAME, bytes, method.\n"
           "                  A MIME part is a file when it is an attachment, names a file, or is\n"
           "                  neither text nor multipart/message, whatever its transfer encoding\n"
           "                  (7bit, 8bit, binary and unknown ones are written as they stand: raw).\n"
           "                  Reads MIME parts, begin/begin-base64 blocks, xxencode and BinHex 4.0\n"
           "                  (the data fork), and joins a file split over several news posts (a\n"
           "                  Subject with \"name (1/3)\", \"[1/3]\", \"1 of 3\" or \"part 1 of 3\")\n"
           "                  or messages (message/partial), its parts in any order and in any of\n"
           "                  the FILEs. A joined file with a part missing or damaged, or a size or\n"
           "                  CRC that does not match, fails the run and is kept only as\n"
           "                  NAME.incomplete. yEnc posts (=ybegin ... =yend) too: size= and the\n"
           "                  CRC-32s are checked, and the parts of a post in several are joined\n"
           "                  from every FILE of the run\n"
           "  -f, --force     replace an existing OUTPUT (a device or FIFO needs none); extract:\n"
           "                  replace an existing file (else a numbered name NAME.1.EXT is taken and\n"
           "                  said), but never one this run wrote\n"
           "  --name NAME     encode: wrap the text in the standard lines (begin 644 NAME ... end for\n"
           "                  UU, begin-base64 644 NAME ... ==== for MIME) that other tools read\n"
           "  --header        encode: the same, with INPUT's own file name\n"
           "  --wrap COLS     encode --mime: COLS characters a line, 0 or a multiple of 4 (0: one\n"
           "                  line); the default is 60\n"
           "  --lf            encode: lines end in LF instead of CR LF\n"
           "  --progress      encode, decode: show on standard error how far the run is: percentage,\n"
           "                  bytes done and total, rate and time left (bytes and rate for standard input)\n"
           "  -C DIR          extract: write into DIR instead of the current folder; a missing DIR is\n"
           "                  created and said\n"
           "  --strict        extract: a file with a damaged line is not written (by default it is\n"
           "                  written as far as it decodes, with a warning); an incomplete joined\n"
           "                  file leaves nothing\n"
           "  --list          extract: write nothing, list what would be written; a joined file's\n"
           "                  line adds its parts and, when incomplete, what is missing\n"
           "  -               standard input as INPUT, standard output as OUTPUT\n"
           "  -h, --help      this text\n"
           "      --version   the version\n"
           "\n"
           "Names from a text keep their last component only; characters and names that a file\n"
           "system cannot hold are mended and said. Names that differ only in case are one name, as\n"
           "on Windows and USB sticks: the second gets a numbered name. Control characters of a\n"
           "name are shown escaped (\\e, \\r, \\xNN). Nothing is written through a symbolic link or\n"
           "into a device. Every file is written to a temporary file beside it and put in place\n"
           "only when the run succeeded: a failed or interrupted run (Ctrl+C, SIGTERM, SIGHUP)\n"
           "leaves an existing file as it was and no temporary. Inputs are read without a lock.\n"
           "\n"
           "Exit status: 0 done, 1 failed (extract: any file not written), 2 usage error, 128 + the\n"
           "signal when interrupted. OUTPUT is never the INPUT file.\n";
}

} // namespace tarvimo::cli
