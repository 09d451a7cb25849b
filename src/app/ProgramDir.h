#pragma once
// Where the settings file, the history log, the working directories and the info files live.
#include <functional>
#include <string>

namespace tarvimo {

// Which folder holds the program's files.
enum class ProgramDirRule {
    // The executable's directory when the program may write there, else the per-user folder:
    // a program run from a build tree, a copied folder or a USB stick keeps its files with it.
    BesideTheProgram,
    // Always the per-user folder: an installed program never writes into the installation's
    // folders, whoever runs it (even root, who could).
    PerUser,
};

// The rule this build was made with (PerUser when configured with TARVIMO_PACKAGED).
[[nodiscard]] ProgramDirRule BuildProgramDirRule();

// The folder the rule gives, with its trailing path separator; the per-user folder is created
// when it is the one chosen.
[[nodiscard]] std::string ResolveProgramDir(ProgramDirRule rule, const std::string& exeFilePath,
                                            const std::function<bool(const std::string&)>& writable,
                                            const std::string& userConfigDir);
// The same for the running program, under this build's rule.
[[nodiscard]] std::string ResolveProgramDir();

// dir with a trailing path separator (unchanged when it has one or is empty).
[[nodiscard]] std::string WithTrailingDelim(std::string dir);

} // namespace tarvimo
