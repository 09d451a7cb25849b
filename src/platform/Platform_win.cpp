// Win32 services, for the file streams and the command line alike. Only W functions, with every name
// converted through the fixed 1251 table and its escapes (Cp1251.h), so every UTF-16 name works
// whatever the system's ANSI code page is.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "../support/Cp1251.h"
#include "../support/Exceptions.h"
#include "BufferedFileStream.h"
#include "Platform.h"
#include "PlatformDetail.h"
#include "StdHandles.h"

namespace tarvimo::platform {
namespace {

// Copies UTF-16 unit by unit, which loses nothing because wchar_t is 16 bits wide on Windows; a
// surrogate pair stays two units.
[[nodiscard]] std::wstring Wide(const std::string& s) {
    const std::u16string u = Utf16From1251(s);
    return std::wstring(u.begin(), u.end());
}

// The cast relies on wchar_t and char16_t having the same width here. n counts units without a
// terminator, so callers holding a length that includes the NUL must take one off first.
[[nodiscard]] std::string Narrow(const wchar_t* w, std::size_t n) {
    return Cp1251FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(w), n));
}

[[nodiscard]] std::string Narrow(const std::wstring& w) {
    return Narrow(w.data(), w.size());
}

// Wording for EInOutError. It is coarser than ErrorInWords: a locked file and a refused permission
// both read "File access denied" here, while ErrorInWords tells them apart.
[[nodiscard]] std::string CauseText(DWORD err) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "Disk full";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "File access denied";
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
        return "Broken pipe";
    default:
        return "I/O error " + std::to_string(err);
    }
}

[[noreturn]] void ThrowIo(DWORD err) {
    throw EInOutError(CauseText(err));
}

// Sole owner of a handle, with INVALID_HANDLE_VALUE as the empty state, since that is what
// CreateFileW gives on failure. Every early return or throw in the functions below relies on the
// destructor to close the handle.
class HandleGuard {
public:
    explicit HandleGuard(HANDLE h) : h_(h) {}
    ~HandleGuard() {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    [[nodiscard]] HANDLE get() const { return h_; }
    [[nodiscard]] bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    // Leaves the guard empty, so its destructor no longer closes the handle; from here on the
    // receiver must.
    [[nodiscard]] HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }

private:
    HANDLE h_;
};

// Splits a 64-bit file offset into the two halves Win32 wants: 0x100000010 gives Offset 0x10 and
// OffsetHigh 1. The remaining fields, the event among them, stay zero.
[[nodiscard]] OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return ov;
}

// Chunks stay well below 4 GiB so a DWORD count never overflows.
constexpr std::size_t kMaxChunk = 1u << 30;

// Writes all count bytes in pieces of at most piece, at offset when it is not negative and at
// the handle's own position otherwise. Gives ERROR_SUCCESS, or the error of the failure
// (ERROR_DISK_FULL when nothing was taken).
[[nodiscard]] DWORD WriteAll(HANDLE h, const void* buffer, std::size_t count, std::int64_t offset = -1,
                             std::size_t piece = kMaxChunk) {
    const auto* p = static_cast<const char*>(buffer);
    // A count of 0 skips the loop and is a success without touching the handle.
    while (count > 0) {
        DWORD put = 0;
        // Built anew on each pass because offset moves on. When offset is negative the structure
        // is not passed at all, and the system then uses and advances the handle's own position.
        OVERLAPPED ov = At(offset < 0 ? 0 : offset);
        // With the default piece of 1 GiB, 2.5 GiB goes out as 1 GiB, 1 GiB and 0.5 GiB.
        const auto n = static_cast<DWORD>(count < piece ? count : piece);
        if (!::WriteFile(h, p, n, &put, offset < 0 ? nullptr : &ov))
            return ::GetLastError();
        // A call that succeeds but takes nothing would otherwise repeat forever, as count would
        // never shrink.
        if (put == 0)
            return ERROR_DISK_FULL;
        // Advances by what was really taken, not by n, so a short write is carried on from where
        // it stopped.
        p += put;
        count -= put;
        if (offset >= 0)
            offset += put;
    }
    return ERROR_SUCCESS;
}

// Reads up to count bytes (at most piece), at offset when it is not negative; 0 at the end,
// which a closed pipe also is. Raises EInOutError naming the cause.
[[nodiscard]] std::size_t ReadSome(HANDLE h, void* buffer, std::size_t count, std::int64_t offset = -1,
                                   std::size_t piece = kMaxChunk) {
    DWORD got = 0;
    OVERLAPPED ov = At(offset < 0 ? 0 : offset);
    // Only one ReadFile is made, so the result may be shorter than count well before the end; a
    // caller that needs all its bytes has to ask again until it gets 0.
    const auto n = static_cast<DWORD>(count < piece ? count : piece);
    if (::ReadFile(h, buffer, n, &got, offset < 0 ? nullptr : &ov))
        return got;
    const DWORD err = ::GetLastError();
    // Reading at an explicit offset at or past the end fails with ERROR_HANDLE_EOF, whereas a read
    // at the handle's own position succeeds with 0 bytes. Both come out as 0 here.
    if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE)
        return 0;
    ThrowIo(err);
}

// Puts the raw reads and writes of BufferedFileStream onto a Win32 handle, which it owns and
// closes. Disk files are addressed by explicit offset; pipes and consoles have no offsets and are
// used strictly in sequence.
class WinFileStream final : public BufferedFileStream {
public:
    WinFileStream(HANDLE h, std::int64_t size, bool disk)
        : BufferedFileStream(size, disk), h_(h), disk_(disk) {}
    ~WinFileStream() override {
        // Has to come before the close, because bytes still to be written go out through RawWrite
        // and h_. It cannot be left to the base destructor, where the RawWrite override is no
        // longer reachable.
        FlushQuietly();
        ::CloseHandle(h_);
    }

protected:
    std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) override {
        // An offset of -1 tells ReadSome to ignore positions, the only way to read from something
        // that cannot seek.
        return ReadSome(h_, buffer, count, disk_ ? offset : -1);
    }
    void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
        if (const DWORD err = WriteAll(h_, buffer, count, disk_ ? offset : -1); err != ERROR_SUCCESS)
            ThrowIo(err);
    }

private:
    HANDLE h_;
    bool disk_;
};

// Empties the guard it is given: the stream takes the handle over. The type and size are therefore
// queried first, while the guard still holds it.
[[nodiscard]] std::unique_ptr<TStream> StreamOver(HandleGuard& h) {
    const bool disk = ::GetFileType(h.get()) == FILE_TYPE_DISK;
    LARGE_INTEGER size{};
    // Anything that is not a disk file, or whose size cannot be had, starts with size 0.
    if (!disk || !::GetFileSizeEx(h.get(), &size))
        size.QuadPart = 0;
    return std::make_unique<WinFileStream>(h.release(), size.QuadPart, disk);
}

} // namespace

namespace detail {

std::wstring SystemPath(const std::string& path) {
    return Wide(path);
}
std::string OurPath(const std::wstring& systemPath) {
    return Narrow(systemPath);
}
std::string CauseOf(unsigned long err) {
    return CauseText(err);
}
// Takes ownership of the caller's handle, which the resulting stream closes; the caller must not
// close it as well.
std::unique_ptr<TStream> StreamOverHandle(void* handle) {
    HandleGuard h(static_cast<HANDLE>(handle));
    return StreamOver(h);
}

} // namespace detail

// Share mode 0 means the open fails while anyone else has the file open for reading or writing,
// and blocks such opens while the stream lives. An empty path fails without a system call, and
// each failed open gives the same message whatever its cause.
std::unique_ptr<TStream> OpenFileRead(const std::string& path) {
    HandleGuard h(path.empty() ? INVALID_HANDLE_VALUE
                               : ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        throw EFOpenError("Cannot open file " + path);
    return StreamOver(h);
}

// Unlike OpenFileRead, lets other programs read and write the file meanwhile, and its exception
// carries only the cause, not the path.
std::unique_ptr<TStream> OpenFileShared(const std::string& path) {
    if (path.empty())
        throw EFOpenError(ErrorInWords(ERROR_FILE_NOT_FOUND));
    const std::wstring w = Wide(path);
    // CreateFileW without backup semantics refuses a folder with "access denied", which would be
    // reported as "permission denied"; asking for the attributes first gives the true reason.
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EFOpenError("is a folder");
    HandleGuard h(::CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        throw EFOpenError(ErrorInWords(::GetLastError()));
    return StreamOver(h);
}

// Common codes get fixed English phrases; the others get the system's own message, in whatever
// language Windows picks, and failing that the bare number. The phrases have no capital or full
// stop, so they can stand inside a longer sentence.
std::string ErrorInWords(long code) {
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
        return "no such file";
    case ERROR_PATH_NOT_FOUND:
        return "no such folder";
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "locked by another program";
    case ERROR_WRITE_PROTECT:
        return "write-protected";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "disk full";
    case ERROR_FILENAME_EXCED_RANGE:
        return "name too long";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return "not a name this file system can hold";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "exists";
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
        return "broken pipe";
    case ERROR_NOT_READY:
        return "the device is not ready";
    default:
        break;
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so it must be released with LocalFree. IGNORE_INSERTS leaves marks such as %1
    // alone, as no arguments are passed for them.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
    if (text != nullptr)
        ::LocalFree(text);
    // System messages usually end in a full stop and a line break: "The handle is invalid.\r\n"
    // becomes "The handle is invalid".
    while (!words.empty() &&
           (words.back() == L'\r' || words.back() == L'\n' || words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    return words.empty() ? "system error " + std::to_string(code) : Narrow(words);
}

// Looks for the obstacle to creating a new file, from the cheapest test to an actual trial in the
// folder. An empty result means that none was found.
std::string WhyCannotCreate(const std::string& path) {
    const std::wstring w = Wide(path);
    if (w.empty())
        return ErrorInWords(ERROR_INVALID_NAME);
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    // Something already there counts as an obstacle, even a file that could be overwritten.
    if (attrs != INVALID_FILE_ATTRIBUTES)
        return (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "is a folder" : ErrorInWords(ERROR_FILE_EXISTS);
    // The folder keeps its separator so that the probe name can simply be appended. The colon
    // counts too: "C:a.txt" gives the folder "C:", and the probe lands in that drive's current
    // folder just as the file would. A bare name gives an empty folder, hence the current one.
    const auto at = w.find_last_of(L"\\/:");
    const std::wstring folder = at == std::wstring::npos ? std::wstring() : w.substr(0, at + 1);
    // Measures only the last name, in UTF-16 units. The probe's own name is short, so its creation
    // could not reveal this limit.
    if (w.size() - folder.size() > 255)
        return ErrorInWords(ERROR_FILENAME_EXCED_RANGE);
    const std::wstring probe = folder + L".tarvimo-probe-" + std::to_wstring(::GetCurrentProcessId());
    // CREATE_NEW fails rather than touch an existing file, and DELETE_ON_CLOSE makes the
    // CloseHandle below remove the probe again.
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ErrorInWords(::GetLastError());
    ::CloseHandle(h);
    return "";
}

std::unique_ptr<TStream> CreateFileWrite(const std::string& path) {
    // Share mode 0: a file open as any stream (by whatever spelling) is a sharing violation,
    // and CREATE_ALWAYS truncates only once the open has succeeded.
    HandleGuard h(path.empty() ? INVALID_HANDLE_VALUE
                               : ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        throw EFCreateError("Cannot create file " + path);
    return StreamOver(h);
}

namespace {

// Text output without a buffer of its own: each line goes straight to the handle's current
// position. Where writing starts is thus settled by whoever opened the handle, at 0 for
// CreateTextFile and at the end for AppendTextFile.
class WinTextFile final : public TextFile {
public:
    explicit WinTextFile(HANDLE h) : h_(h) {}
    ~WinTextFile() override { Close(); }
    WinTextFile(const WinTextFile&) = delete;
    WinTextFile& operator=(const WinTextFile&) = delete;

    // Raises EInOutError once the file is closed. The bytes of line are written as they are,
    // without conversion, and the line end is joined on first so both go out in one WriteAll call.
    void WriteLine(const std::string& line) override {
        if (h_ == INVALID_HANDLE_VALUE)
            ThrowIo(ERROR_INVALID_HANDLE);
        const std::string bytes = line + "\r\n";
        if (const DWORD err = WriteAll(h_, bytes.data(), bytes.size()); err != ERROR_SUCCESS)
            ThrowIo(err);
    }
    // May be called repeatedly, and the destructor calls it again: the exchange marks the file
    // closed, so the handle is closed once only.
    void Close() override {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE h_;
};

} // namespace

// Empties an existing file. Others may read it while it is being written, but not write to it;
// failure raises EInOutError.
std::unique_ptr<TextFile> CreateTextFile(const std::string& path) {
    if (path.empty())
        ThrowIo(ERROR_FILE_NOT_FOUND);
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        ThrowIo(::GetLastError());
    return std::make_unique<WinTextFile>(h.release());
}

// Only continues a file that exists: OPEN_EXISTING never creates one. Every failed step gives a
// null pointer instead of an exception, so the caller must test the result.
std::unique_ptr<TextFile> AppendTextFile(const std::string& path) {
    if (path.empty())
        return nullptr;
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        return nullptr;
    // A distance of zero from FILE_END sets the position to the end once; the writes of WriteLine
    // pass no offset and so carry on from there.
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(h.get(), zero, nullptr, FILE_END))
        return nullptr;
    return std::make_unique<WinTextFile>(h.release());
}

namespace {

// An empty path gives the same value as a missing file, so both callers below answer false for it.
[[nodiscard]] DWORD AttributesOf(const std::string& path) {
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(Wide(path).c_str());
}

} // namespace

bool FileExists(const std::string& path) {
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// NTFS, FAT32 and exFAT hold at most 255 UTF-16 units in one name. Windows refuses a longer one;
// Wine cuts it short and makes a folder under another name, so it is refused here first.
constexpr std::size_t kMaxNameUnits = 255;

[[nodiscard]] bool LastNameFits(const std::wstring& path) {
    // For "C:\data\abc" the last separator is at 7 and the size is 11, so the name has 11 - 8 = 3
    // units. Without a separator the whole path is the name.
    const std::size_t sep = path.find_last_of(L"\\/");
    return path.size() - (sep == std::wstring::npos ? 0 : sep + 1) <= kMaxNameUnits;
}

} // namespace

// Makes a single level only: the parent must exist. A folder that is already there also gives
// false.
bool CreateDir(const std::string& path) {
    const std::wstring w = Wide(path);
    return !w.empty() && LastNameFits(w) && ::CreateDirectoryW(w.c_str(), nullptr) != 0;
}

// Gives -1 for whatever has no size to tell: an empty path, a file that cannot be opened, or a
// device. An empty file gives 0, so the two must be kept apart.
std::int64_t FileSize(const std::string& path) {
    if (path.empty())
        return -1;
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!h.ok() || ::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(h.get(), &size))
        return -1;
    return size.QuadPart;
}

// Writes the new content to a second file beside the target and then renames it over the target.
// Until the rename the old content is untouched, so a failed write or a full disk does not cost
// the user the old file. Being in the same folder lets the rename work without copying between
// volumes.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    const std::wstring target = Wide(path);
    const std::wstring temp = target + L".tmp~" + std::to_wstring(::GetCurrentProcessId());
    DWORD err = ERROR_SUCCESS;
    {
        // The inner scope closes the handle before the move; opened with share mode 0, it would
        // otherwise make MoveFileExW fail with a sharing violation.
        HandleGuard h(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        // Nothing has been created yet, so this failure can be raised directly with no temporary
        // file to remove.
        if (!h.ok())
            ThrowIo(::GetLastError());
        err = WriteAll(h.get(), bytes.data(), bytes.size());
        // Pushes the data to the disk before the rename, so that the target's name does not come
        // to stand for content still held in the system's cache.
        if (err == ERROR_SUCCESS && !::FlushFileBuffers(h.get()))
            err = ::GetLastError();
    }
    if (err == ERROR_SUCCESS &&
        !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = ::GetLastError();
    // The error was kept in err because DeleteFileW sets a last error of its own, which would hide
    // the real cause.
    if (err != ERROR_SUCCESS) {
        ::DeleteFileW(temp.c_str());
        ThrowIo(err);
    }
}

// Tells an empty file, which gives an empty string, from one that cannot be opened or read, which
// gives nullopt. A read error midway drops what was read so far.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(h.get(), buf, sizeof buf, &got, nullptr))
            return std::nullopt;
        // A successful read of 0 bytes is the end of the file; a shorter read than the buffer is
        // not.
        if (got == 0)
            return out;
        out.append(buf, got);
    }
}

bool DeleteFile(const std::string& path) {
    return !path.empty() && ::DeleteFileW(Wide(path).c_str()) != 0;
}

// Gives an empty string when there is no short form to be had, which includes a path that does not
// exist.
std::string ShortPathName(const std::string& path) {
    if (path.empty())
        return {};
    const std::wstring w = Wide(path);
    // The sizing call counts the NUL, the second call does not: a result of 11 units has need 12
    // and n 11. An n of need or more means the path changed in between and no longer fits.
    const DWORD need = ::GetShortPathNameW(w.c_str(), nullptr, 0);
    if (need == 0)
        return {};
    std::wstring out(need, L'\0');
    const DWORD n = ::GetShortPathNameW(w.c_str(), out.data(), need);
    if (n == 0 || n >= need)
        return {};
    out.resize(n);
    return Narrow(out);
}

std::string ExeFilePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return {};
        // A truncated path reports the full buffer size, so only a smaller n proves that all of it
        // fitted. The buffer doubles until then: 260, 520, 1040 units and so on.
        if (n < buf.size()) {
            buf.resize(n);
            return Narrow(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

// Tries to create a file instead of reading permissions, so read-only media and access rules are
// taken into account alike. The probe vanishes when its handle is closed.
bool DirectoryWritable(const std::string& dir) {
    if (dir.empty())
        return false;
    std::wstring probe = Wide(dir);
    if (probe.back() != L'\\' && probe.back() != L'/')
        probe += L'\\';
    // Process id and tick count keep probes of different processes or moments apart; a name
    // already in use would make CREATE_NEW fail and the folder look unwritable.
    probe += L".tarvimo-probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(::GetTickCount());
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

// Only puts the name together, ending in a backslash; it does not create the folder. Without
// APPDATA the result is the relative "Tarvimo\".
std::string UserConfigDir() {
    wchar_t buf[32768];
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", buf, static_cast<DWORD>(std::size(buf)));
    // On success n is the length without the NUL; if the buffer is too small it is the size
    // needed, so an n that is not below the buffer size means no usable text.
    std::string base = n > 0 && n < std::size(buf) ? Narrow(buf, n) : std::string();
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return base + "Tarvimo\\";
}

void Beep() {
    ::MessageBeep(MB_OK);
}

namespace {

[[nodiscard]] std::string FromBuffer(const wchar_t* buf, int n) {
    return n > 1 ? Narrow(buf, static_cast<std::size_t>(n - 1)) : std::string(); // n counts the NUL
}

// A separator as 1251 text; a space the code page lacks (U+202F) becomes 0xA0, not an
// escape in the middle of a number.
[[nodiscard]] std::string SeparatorIn1251(const wchar_t* buf, int n, const std::string& fallback) {
    if (n <= 1)
        return fallback;
    const std::string s = FromBuffer(buf, n);
    return HoldsEscape(s) ? "\xA0" : s;
}

} // namespace

// Date and time are formatted from one reading of the clock, so they cannot fall on two sides of
// midnight. A part that cannot be formatted stays empty.
LocaleFormats NowInLocale() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    wchar_t date[128];
    wchar_t time[128];
    const int nd = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128);
    const int nt = ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 128);
    return LocaleFormats{FromBuffer(date, nd), FromBuffer(time, nt)};
}

NumberSeparators LocaleNumberSeparators() {
    NumberSeparators result;
    wchar_t buf[16];
    int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 16);
    // The value that NumberSeparators starts with serves as the fallback, and stays when the query
    // fails (n is 0) or the locale's separator is empty (n is 1, the NUL alone).
    result.thousands = SeparatorIn1251(buf, n, result.thousands);
    n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 16);
    result.decimal = SeparatorIn1251(buf, n, result.decimal);
    return result;
}

namespace {

// Reads and writes a standard handle in sequence. The handle belongs to the process, so there is
// no destructor to close it.
class HandleChannel final : public RawChannel {
public:
    // A console takes and gives only modest pieces at a time.
    explicit HandleChannel(DWORD which)
        : handle_(::GetStdHandle(which)),
          piece_(::GetFileType(handle_) == FILE_TYPE_CHAR ? 16384u : kMaxChunk) {}
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        // The qualifier is needed: inside the class the member of the same name hides the free
        // function.
        return platform::ReadSome(handle_, buffer, count, -1, piece_);
    }
    void WriteAll(const void* buffer, std::size_t count) override {
        if (const DWORD err = platform::WriteAll(handle_, buffer, count, -1, piece_); err != ERROR_SUCCESS)
            ThrowIo(err);
    }

private:
    HANDLE handle_;
    std::size_t piece_;
};

// Volume serial and file index together identify a file, so two handles with equal ids lead to the
// same file even through different spellings or hard links. Consoles, pipes, folders and an absent
// standard handle, which is null, have no id.
[[nodiscard]] std::optional<FileId> IdOfHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || h == nullptr || ::GetFileType(h) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    // The index comes in two 32-bit halves; high 2 and low 5 make 0x200000005. Widening before the
    // shift keeps the high half from being lost.
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A console takes UTF-16; a file or pipe gets UTF-8. Failures go unreported: there is
// nowhere left to report them to.
void WriteText(DWORD which, const std::string& text) {
    HANDLE h = ::GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console, which makes it the test for whether the output
    // was redirected.
    if (::GetConsoleMode(h, &mode)) {
        const std::wstring w = Wide(text);
        DWORD done = 0;
        ::WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
        return;
    }
    const std::string utf8 = Utf8From1251(text);
    (void)WriteAll(h, utf8.data(), utf8.size());
}

} // namespace

std::unique_ptr<RawChannel> StdinChannel() {
    return std::make_unique<HandleChannel>(STD_INPUT_HANDLE);
}
std::unique_ptr<RawChannel> StdoutChannel() {
    return std::make_unique<HandleChannel>(STD_OUTPUT_HANDLE);
}

std::optional<FileId> IdOfPath(const std::string& path) {
    // Access 0 asks for information only, so the open works even while a stream holds the file
    // with share mode 0. Backup semantics let a folder open too; IdOfHandle then turns it away.
    HandleGuard h(::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.ok())
        return std::nullopt;
    return IdOfHandle(h.get());
}

std::optional<FileId> IdOfStdin() {
    return IdOfHandle(::GetStdHandle(STD_INPUT_HANDLE));
}
std::optional<FileId> IdOfStdout() {
    return IdOfHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
}

// True for folders as well as files.
bool PathExists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Links and other reparse points are refused by their own attributes, before IdOfPath, whose open
// would follow them to the target.
bool IsRegularFile(const std::string& path) {
    const DWORD attrs = ::GetFileAttributesW(Wide(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES ||
        (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;
    return IdOfPath(path).has_value(); // a device name such as NUL is no file on disk
}

void WriteStderr(const std::string& text) {
    WriteText(STD_ERROR_HANDLE, text);
}
void WriteStdout(const std::string& text) {
    WriteText(STD_OUTPUT_HANDLE, text);
}

void PrepareProcess() {}

bool StderrIsTerminal() {
    // The mode itself is not used; only the success of the call counts, which fails once stderr
    // goes to a file or pipe.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

} // namespace tarvimo::platform
