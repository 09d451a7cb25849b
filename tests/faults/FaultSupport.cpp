/*
 * Tells the fault tests what a file holds, which temporaries are left, whether a read-only mark
 * has force, and how a command-line run ended. Tests take SumOf before a fault and again after it,
 * and PrintTo words the difference. CliBuilt is asked before RunCli, which without a configured
 * path returns an empty run.
 */
#include "FaultSupport.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tarvimo::faults {
namespace fs = std::filesystem;

FileSum SumOf(const std::string& path)
{
    const auto bytes = ReadFile(path);
    // A directory gives the same sum as a missing file: exists is false.
    if (!bytes || !fs::is_regular_file(kit::PathOf1251(path)))
        return {};
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : *bytes)
        h = (h ^ c) * 1099511628211ull;
    return {true, bytes->size(), h};
}

std::vector<std::string> Temporaries(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kit::PathOf1251(dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".tarvimo-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

bool ReadOnlyStopsWrites(const std::string& path)
{
    // Append mode keeps the content when the open succeeds; plain output mode would empty the
    // file.
    std::ofstream f(path, std::ios::binary | std::ios::app);
    return !f.is_open();
}

void PrintTo(const FileSum& sum, std::ostream* os)
{
    if (!sum.exists)
        *os << "(no file)";
    else
        *os << sum.size << " bytes, FNV-1a " << std::hex << sum.fnv1a << std::dec;
}

#ifndef _WIN32
bool CliBuilt()
{
#ifdef TARVIMO_CLI_PATH
    return ::access(TARVIMO_CLI_PATH, X_OK) == 0;
#else
    return false;
#endif
}

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options)
{
#ifdef TARVIMO_CLI_PATH
    return kit::RunProgram(TARVIMO_CLI_PATH, args, options);
#else
    (void)args;
    (void)options;
    return {};
#endif
}
#endif

} // namespace tarvimo::faults
