/*
 * Reaches the standard handles, file identity and the console through Win32 calls. HandleChannel
 * moves raw bytes in bounded pieces and throws EInOutError with a cause from CauseText. Messages
 * take another way: WriteText picks UTF-16 for a real console and UTF-8 for anything else, and
 * ignores a failed write. Identity by path and by handle both end in IdOfHandle, so their results
 * can be compared.
 */
#include <windows.h>

#include <memory>
#include <string>

#include "CliSystem.h"
#include "StdStreams.h"
#include "support/Cp1251.h"
#include "support/Exceptions.h"

namespace tarvimo::cli {
namespace {

// wchar_t is 16 bits here, so the UTF-16 units are copied over one for one.
[[nodiscard]] std::wstring Wide(const std::string& path) {
    const std::u16string u = Utf16From1251(path);
    return {u.begin(), u.end()};
}

[[nodiscard]] std::string CauseText(DWORD err) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "Disk full";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "File access denied";
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
        return "Broken pipe";
    default:
        return "I/O error " + std::to_string(err);
    }
}

class HandleChannel final : public RawChannel {
public:
    // A console takes and gives only modest pieces at a time.
    explicit HandleChannel(DWORD which)
        : handle_(::GetStdHandle(which)),
          piece_(::GetFileType(handle_) == FILE_TYPE_CHAR ? 16384u : 0x40000000u) {}
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        DWORD got = 0;
        // Cuts the request to what one call may take, which also makes it fit a DWORD. On a
        // console 40000 bytes are written as 16384, 16384 and 7232.
        const DWORD want = count > piece_ ? piece_ : static_cast<DWORD>(count);
        if (!::ReadFile(handle_, buffer, want, &got, nullptr)) {
            const DWORD err = ::GetLastError();
            // When reading, a broken pipe is the normal end; when writing, the same code is a
            // failure.
            if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF)
                return 0; // the writing end has closed: the end of the data
            throw EInOutError(CauseText(err));
        }
        return got;
    }
    void WriteAll(const void* buffer, std::size_t count) override {
        const auto* p = static_cast<const char*>(buffer);
        while (count > 0) {
            const DWORD want = count > piece_ ? piece_ : static_cast<DWORD>(count);
            DWORD done = 0;
            if (!::WriteFile(handle_, p, want, &done, nullptr))
                throw EInOutError(CauseText(::GetLastError()));
            // Success with nothing written would repeat the loop for ever, so it is told as a full
            // disk.
            if (done == 0)
                throw EInOutError(CauseText(ERROR_DISK_FULL));
            p += done;
            count -= done;
        }
    }

private:
    // Must stay ahead of piece_, whose initializer asks for the type of this handle.
    HANDLE handle_;
    DWORD piece_;
};

// Gives an id only for a file on disk: pipes, consoles, devices and folders have none.
std::optional<FileId> IdOfHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || h == nullptr || ::GetFileType(h) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    // Joins the two halves of the index: high 1 and low 2 give 0x100000002.
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void WriteText(DWORD which, const std::string& text) {
    HANDLE h = ::GetStdHandle(which);
    DWORD mode = 0;
    // Succeeds only for a console; a redirected handle fails here and gets UTF-8 bytes below.
    if (::GetConsoleMode(h, &mode)) {
        const std::wstring w = Wide(text);
        DWORD done = 0;
        ::WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
        return;
    }
    const std::string utf8 = Utf8From1251(text);
    DWORD done = 0;
    ::WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}

} // namespace

std::unique_ptr<RawChannel> StdinChannel() {
    return std::make_unique<HandleChannel>(STD_INPUT_HANDLE);
}
std::unique_ptr<RawChannel> StdoutChannel() {
    return std::make_unique<HandleChannel>(STD_OUTPUT_HANDLE);
}

std::optional<FileId> IdOfPath(const std::string& path) {
    // Access 0 asks for no reading or writing, and full sharing keeps out of the way of programs
    // that have the file open. Backup semantics lets a folder be opened as well, which IdOfHandle
    // then turns down.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const auto id = IdOfHandle(h);
    ::CloseHandle(h);
    return id;
}

std::optional<FileId> IdOfStdin() {
    return IdOfHandle(::GetStdHandle(STD_INPUT_HANDLE));
}
std::optional<FileId> IdOfStdout() {
    return IdOfHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
}

bool PathExists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsRegularFile(const std::string& path) {
    const DWORD attrs = ::GetFileAttributesW(Wide(path).c_str());
    // A link carries the reparse attribute and is not taken for a plain file, even if it leads to
    // one.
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

// Windows has no SIGPIPE: writing to a closed pipe simply fails, and CauseText names the cause.
void PrepareProcess() {}

} // namespace tarvimo::cli
