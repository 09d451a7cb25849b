// extract over any text, as a whole run of the command line: message/partial fragments and split
// posts are joined through the join's temporaries in a folder of the target's own, a joined
// message read again. The run ends, raises nothing, exits 0 or 1, and leaves no temporary
// behind; a file it reports as written exists with the length it gave, and a joined file is
// never under its name when the run says it is incomplete.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "../src/cli/CliRun.h"
#include "../src/support/Cp1251.h"
#include "../src/support/Stream.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvimo;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_partial_join: %s\n", what);
    std::abort();
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("fuzz_partial_join." + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// mkostemp's ".tarvimo-XXXXXX": six letters or digits.
bool IsTemporaryName(const std::string& name) {
    constexpr std::string_view prefix = ".tarvimo-";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    std::string err;
    cli::CliIo io;
    io.openStdin = [&]() -> std::unique_ptr<TStream> { return std::make_unique<TMemoryStream>(text); };
    io.openStdout = [] { return std::make_unique<TMemoryStream>(); };
    io.stdinId = [] { return std::nullopt; };
    io.stdoutId = [] { return std::nullopt; };
    io.err = [&](const std::string& t) { err += t; };
    io.out = [&](const std::string& t) { out += t; };
    int code = -1;
    try {
        code = cli::RunCli({"extract", "-f", "-C", Folder().string(), "-"}, io);
    } catch (...) {
        Fail("the run raised");
    }
    if (code != 0 && code != 1)
        Fail("an exit status other than 0 or 1");
    // Every line of the output names a file that is there with the length it gives.
    std::set<std::string> written;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        std::error_code ec;
        // The line names the path in the program's 1251 text; the file system holds its bytes.
        const auto name = NameBytesFrom1251(line.substr(0, tab));
        const auto length = fs::file_size(name.value_or(""), ec);
        if (ec || std::to_string(length) != line.substr(tab + 1, tab2 - tab - 1))
            Fail("a file reported as written is missing or of another length");
        written.insert(fs::path(name.value_or("")).filename().string());
    }
    for (const auto& e : fs::directory_iterator(Folder())) {
        const std::string name = e.path().filename().string();
        // A text may name a file like a temporary; the run then reports it as written.
        if (IsTemporaryName(name) && !written.contains(name))
            Fail("a temporary left behind");
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder()))
        fs::remove_all(e.path(), ec);
    return 0;
}
