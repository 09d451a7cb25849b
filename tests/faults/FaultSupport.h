#pragma once
// What the fault-injection tests share beyond the test kit: a checksum of a file taken before
// and after each fault, and tarvimo-cli run as a process.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Child.h"
#include "kit/FaultyStream.h"
#include "kit/Files.h"
#include "kit/TempDir.h"

namespace tarvimo::faults {

using kit::Bytes;
using kit::Exists;
using kit::FaultyStream;
using kit::ReadFile;
using kit::TempDir;
using kit::WriteFile;

// What a file holds, compared before and after a fault: missing, or its size and checksum.
struct FileSum {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t fnv1a = 0;
    bool operator==(const FileSum&) const = default;
};
[[nodiscard]] FileSum SumOf(const std::string& path);
void PrintTo(const FileSum& sum, std::ostream* os); // for the test failure messages

// The temporaries of the safe output left in a folder (names beginning ".tarvimo-").
[[nodiscard]] std::vector<std::string> Temporaries(const std::string& dir);

// True when the file, now marked read-only, really refuses to be opened for writing: wine run
// as root, like root on POSIX, writes read-only files all the same.
[[nodiscard]] bool ReadOnlyStopsWrites(const std::string& path);

#ifndef _WIN32
using kit::HeldElsewhere;
using kit::OpenToOthers;
using kit::RunAsOtherUser;
#ifdef __linux__
using kit::RemountReadOnly;
using kit::RunWithSmallFileSystem;
#endif

// One run of tarvimo-cli as a separate process.
using CliRun = kit::ProgramRun;
using CliOptions = kit::ProgramOptions;
inline constexpr int kCliCannotDrop = kit::kCannotDrop; // RunCli's exit code when otherUser could not be had
[[nodiscard]] bool CliBuilt();
[[nodiscard]] CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {});
#endif

} // namespace tarvimo::faults
