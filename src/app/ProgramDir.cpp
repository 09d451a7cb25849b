/*
 * Picks the folder for the program's files from a rule, the executable's path and a write test
 * passed in by the caller; the overload without arguments supplies the running program's own
 * values.
 */
#include "ProgramDir.h"

#include "../platform/FileSystem.h"
#include "../platform/Platform.h"

namespace tarvimo {

std::string WithTrailingDelim(std::string dir) {
    // On Windows "D:" means the drive's current directory, and a separator after it would turn it
    // into the root.
    if (!dir.empty() && dir.back() != PathDelim &&
        !(NativePathStyle == PathStyle::Windows && dir.back() == ':')) {
        dir += PathDelim;
    }
    return dir;
}

ProgramDirRule BuildProgramDirRule() {
#ifdef TARVIMO_PACKAGED
    return ProgramDirRule::PerUser;
#else
    return ProgramDirRule::BesideTheProgram;
#endif
}

std::string ResolveProgramDir(ProgramDirRule rule, const std::string& exeFilePath,
                              const std::function<bool(const std::string&)>& writable,
                              const std::string& userConfigDir) {
    const std::string exeDir = ExtractFilePath(exeFilePath);
    // An executable path without a folder part falls through to the per-user folder.
    if (rule == ProgramDirRule::BesideTheProgram && !exeDir.empty() && writable(exeDir)) {
        return WithTrailingDelim(exeDir);
    }
    const std::string dir = WithTrailingDelim(userConfigDir);
    ForceDirs(dir);
    return dir;
}

std::string ResolveProgramDir() {
    return ResolveProgramDir(BuildProgramDirRule(), platform::ExeFilePath(), platform::DirectoryWritable,
                             platform::UserConfigDir());
}

} // namespace tarvimo
