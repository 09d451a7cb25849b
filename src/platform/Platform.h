#pragma once
// The operating-system services the program uses, with one POSIX and one Win32
// implementation (Platform_posix.cpp / Platform_win.cpp). Every path and text here is a
// Windows-1251 byte string, whose escapes carry what the code page lacks (Cp1251.h); the
// Win32 side converts through the fixed 1251 table to UTF-16 and calls only the W functions;
// the POSIX side converts to and from the name's bytes (UTF-8, or whatever bytes it holds), so
// a name is the same file in the window, on the command line and in a file manager. A text
// that no name on this system stands for names no file: the call fails as for a missing one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "../support/Stream.h"

// <windows.h> turns DeleteFile into DeleteFileW; keep the name ours wherever this header is
// included (the forwarder below catches calls spelled after <windows.h> is included later).
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace tarvimo::platform {

// Opens an existing file for reading, exclusively: while the stream is open no other
// exclusive opening of the file succeeds. Raises EFOpenError "Cannot open file %s".
[[nodiscard]] std::unique_ptr<TStream> OpenFileRead(const std::string& path);

// Opens an existing file for reading without any lock, letting other programs read and write
// it meanwhile (a mailbox a deliverer appends to, a file another program holds locked).
// Raises EFOpenError whose text is the cause in words ("no such file", "is a folder",
// "permission denied", "locked by another program").
[[nodiscard]] std::unique_ptr<TStream> OpenFileShared(const std::string& path);

// The cause of a system error code (errno, or GetLastError on Windows) in words for the user:
// "no such file", "permission denied", "disk full"; never a bare number.
[[nodiscard]] std::string ErrorInWords(long code);
// Why no new file can be made at `path`, found by trying to make a file beside it (then removed)
// and by looking at what the path names: the cause in words, or "" when nothing stands in the
// way now.
[[nodiscard]] std::string WhyCannotCreate(const std::string& path);

// Creates (or empties) a file for reading and writing, exclusively. Refuses, before anything
// is truncated, a file that is held open by another exclusive stream, which includes the
// same file reached through another spelling of its path (hard link, symlink, short name).
// Raises EFCreateError "Cannot create file %s".
[[nodiscard]] std::unique_ptr<TStream> CreateFileWrite(const std::string& path);

// A text file written line by line, for the info file and the history log. Other programs
// may read it meanwhile but not write it. Failures raise EInOutError naming the cause.
class TextFile {
public:
    virtual ~TextFile() = default;
    virtual void WriteLine(const std::string& line) = 0; // appends the line and CR LF
    // Puts the lines where they belong, for a file written aside until it is complete; a file
    // written in place has nothing to do. Raises EInOutError naming the cause.
    virtual void Commit() {}
    virtual void Close() = 0; // failures ignored; lines not committed are dropped
};
[[nodiscard]] std::unique_ptr<TextFile> CreateTextFile(const std::string& path); // raises
[[nodiscard]] std::unique_ptr<TextFile> AppendTextFile(const std::string& path); // nullptr on failure

// True only for an existing file; a directory does not count.
[[nodiscard]] bool FileExists(const std::string& path);
[[nodiscard]] bool DirectoryExists(const std::string& path);
// Creates one directory whose parent exists; false when it exists already or cannot be made.
bool CreateDir(const std::string& path);
// Writes a file whole to a temporary file beside it, then renames it over the target, so the
// target is always either the old or the new file. Raises EInOutError on failure.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes);
// Reads a whole small file (settings); nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path);
// Removes a file; false when it could not be removed.
bool DeleteFile(const std::string& path);
inline bool DeleteFileW(const std::string& path) {
    return DeleteFile(path);
}

// Size in bytes of an existing file, opened for reading while letting others read and write
// it; -1 when it cannot be opened or measured (missing, a directory, denied, not a file).
[[nodiscard]] std::int64_t FileSize(const std::string& path);

// The 8.3 form of an existing path (Windows); the absolute path of an existing path
// elsewhere; empty when the path names nothing.
[[nodiscard]] std::string ShortPathName(const std::string& path);
// Full path of the running executable.
[[nodiscard]] std::string ExeFilePath();
// True when the program may create files in the directory.
[[nodiscard]] bool DirectoryWritable(const std::string& dir);
// The per-user settings directory with a trailing separator (%APPDATA%\Tarvimo\,
// $XDG_CONFIG_HOME/tarvimo/ or ~/.config/tarvimo/); not created here.
[[nodiscard]] std::string UserConfigDir();
// The system's default beep.
void Beep();

// The user's locale: the current local date and time as texts, and the number separators.
struct LocaleFormats {
    std::string shortDate; // now, in the short date format
    std::string longTime;  // now, in the long time format
};
[[nodiscard]] LocaleFormats NowInLocale();
struct NumberSeparators {
    std::string thousands = ",";
    std::string decimal = ".";
};
[[nodiscard]] NumberSeparators LocaleNumberSeparators();

} // namespace tarvimo::platform
