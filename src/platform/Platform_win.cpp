// Win32 services. Only W functions, with every name converted through the fixed 1251 table,
// so Cyrillic names work whatever the system's ANSI code page is.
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

namespace tarvimo::platform {
namespace {

[[nodiscard]] std::wstring Wide(const std::string& s) {
    const std::u16string u = Utf16From1251(s);
    return std::wstring(u.begin(), u.end());
}

[[nodiscard]] std::string Narrow(const wchar_t* w, std::size_t n) {
    return Cp1251FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(w), n));
}

[[nodiscard]] std::string Narrow(const std::wstring& w) {
    return Narrow(w.data(), w.size());
}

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
    default:
        return "I/O error " + std::to_string(err);
    }
}

[[noreturn]] void ThrowIo(DWORD err) {
    throw EInOutError(CauseText(err));
}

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
    [[nodiscard]] HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }

private:
    HANDLE h_;
};

[[nodiscard]] OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return ov;
}

// Chunks stay well below 4 GiB so a DWORD count never overflows.
constexpr std::size_t kMaxChunk = 1u << 30;

class WinFileStream final : public BufferedFileStream {
public:
    WinFileStream(HANDLE h, std::int64_t size, bool disk)
        : BufferedFileStream(size, disk), h_(h), disk_(disk) {}
    ~WinFileStream() override {
        FlushQuietly();
        ::CloseHandle(h_);
    }

protected:
    std::size_t RawRead(std::int64_t offset, void* buffer, std::size_t count) override {
        DWORD got = 0;
        OVERLAPPED ov = At(offset);
        const auto n = static_cast<DWORD>(count < kMaxChunk ? count : kMaxChunk);
        if (::ReadFile(h_, buffer, n, &got, disk_ ? &ov : nullptr))
            return got;
        const DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE)
            return 0;
        ThrowIo(err);
    }
    void RawWrite(std::int64_t offset, const void* buffer, std::size_t count) override {
        const auto* p = static_cast<const char*>(buffer);
        while (count > 0) {
            DWORD put = 0;
            OVERLAPPED ov = At(offset);
            const auto n = static_cast<DWORD>(count < kMaxChunk ? count : kMaxChunk);
            if (!::WriteFile(h_, p, n, &put, disk_ ? &ov : nullptr))
                ThrowIo(::GetLastError());
            if (put == 0)
                ThrowIo(ERROR_DISK_FULL);
            p += put;
            offset += put;
            count -= put;
        }
    }

private:
    HANDLE h_;
    bool disk_;
};

[[nodiscard]] std::unique_ptr<TStream> StreamOver(HandleGuard& h) {
    const bool disk = ::GetFileType(h.get()) == FILE_TYPE_DISK;
    LARGE_INTEGER size{};
    if (!disk || !::GetFileSizeEx(h.get(), &size))
        size.QuadPart = 0;
    return std::make_unique<WinFileStream>(h.release(), size.QuadPart, disk);
}

} // namespace

std::unique_ptr<TStream> OpenFileRead(const std::string& path) {
    HandleGuard h(path.empty() ? INVALID_HANDLE_VALUE
                               : ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        throw EFOpenError("Cannot open file " + path);
    return StreamOver(h);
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

class WinTextFile final : public TextFile {
public:
    explicit WinTextFile(HANDLE h) : h_(h) {}
    ~WinTextFile() override { Close(); }
    WinTextFile(const WinTextFile&) = delete;
    WinTextFile& operator=(const WinTextFile&) = delete;

    void WriteLine(const std::string& line) override {
        if (h_ == INVALID_HANDLE_VALUE)
            ThrowIo(ERROR_INVALID_HANDLE);
        const std::string bytes = line + "\r\n";
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            DWORD put = 0;
            if (!::WriteFile(h_, p, static_cast<DWORD>(left), &put, nullptr))
                ThrowIo(::GetLastError());
            if (put == 0)
                ThrowIo(ERROR_DISK_FULL);
            p += put;
            left -= put;
        }
    }
    void Close() override {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE h_;
};

} // namespace

std::unique_ptr<TextFile> CreateTextFile(const std::string& path) {
    if (path.empty())
        ThrowIo(ERROR_FILE_NOT_FOUND);
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        ThrowIo(::GetLastError());
    return std::make_unique<WinTextFile>(h.release());
}

std::unique_ptr<TextFile> AppendTextFile(const std::string& path) {
    if (path.empty())
        return nullptr;
    HandleGuard h(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok())
        return nullptr;
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(h.get(), zero, nullptr, FILE_END))
        return nullptr;
    return std::make_unique<WinTextFile>(h.release());
}

namespace {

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

bool CreateDir(const std::string& path) {
    return !path.empty() && ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}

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

void ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    const std::wstring target = Wide(path);
    const std::wstring temp = target + L".tmp~" + std::to_wstring(::GetCurrentProcessId());
    DWORD err = ERROR_SUCCESS;
    {
        HandleGuard h(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.ok())
            ThrowIo(::GetLastError());
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0 && err == ERROR_SUCCESS) {
            DWORD put = 0;
            const auto n = static_cast<DWORD>(left < kMaxChunk ? left : kMaxChunk);
            if (!::WriteFile(h.get(), p, n, &put, nullptr))
                err = ::GetLastError();
            else if (put == 0)
                err = ERROR_DISK_FULL;
            p += put;
            left -= put;
        }
        if (err == ERROR_SUCCESS && !::FlushFileBuffers(h.get()))
            err = ::GetLastError();
    }
    if (err == ERROR_SUCCESS &&
        !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = ::GetLastError();
    if (err != ERROR_SUCCESS) {
        ::DeleteFileW(temp.c_str());
        ThrowIo(err);
    }
}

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
        if (got == 0)
            return out;
        out.append(buf, got);
    }
}

bool DeleteFile(const std::string& path) {
    return !path.empty() && ::DeleteFileW(Wide(path).c_str()) != 0;
}

std::string ShortPathName(const std::string& path) {
    if (path.empty())
        return {};
    const std::wstring w = Wide(path);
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
        if (n < buf.size()) {
            buf.resize(n);
            return Narrow(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

bool DirectoryWritable(const std::string& dir) {
    if (dir.empty())
        return false;
    std::wstring probe = Wide(dir);
    if (probe.back() != L'\\' && probe.back() != L'/')
        probe += L'\\';
    probe += L".tarvimo-probe-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(::GetTickCount());
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

std::string UserConfigDir() {
    wchar_t buf[32768];
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", buf, static_cast<DWORD>(std::size(buf)));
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

// A separator as 1251 text; a space the code page lacks (U+202F) becomes 0xA0.
[[nodiscard]] std::string SeparatorIn1251(const wchar_t* buf, int n, const std::string& fallback) {
    if (n <= 1)
        return fallback;
    const std::string s = FromBuffer(buf, n);
    return s == "?" && buf[0] != L'?' ? "\xA0" : s;
}

} // namespace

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
    result.thousands = SeparatorIn1251(buf, n, result.thousands);
    n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 16);
    result.decimal = SeparatorIn1251(buf, n, result.decimal);
    return result;
}

} // namespace tarvimo::platform
