// The temporary-and-rename output on Windows. The temporary is made with CREATE_NEW in the
// target's own folder; MoveFileExW puts it in place, replacing the target only where that is
// allowed (without MOVEFILE_REPLACE_EXISTING a file that appeared meanwhile stops it). A
// reparse point at the target (symbolic link, junction, mount point) is never written through.
// The temporary lets others delete it (and nothing else), so that the interrupt handler can
// remove it while it is open.
#include <windows.h>

#include <atomic>
#include <string>
#include <utility>

#include "../support/Exceptions.h"
#include "PlatformDetail.h"
#include "SafeOutput.h"
#include "TemporaryMarks.h"

namespace tarvimo::platform {
namespace {

using detail::SystemPath;

// The path up to and including its last separator or drive colon: where a sibling goes.
[[nodiscard]] std::wstring FolderPrefix(const std::wstring& path) {
    const auto at = path.find_last_of(L"\\/:");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

[[nodiscard]] HANDLE MakeTemporary(const std::wstring& target, std::wstring& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = FolderPrefix(target) + L".tarvimo-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(counter++);
        const HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

class WinPendingFile final : public PendingFile {
public:
    WinPendingFile(std::string path, std::wstring target, std::wstring temp, HANDLE h, bool replacing,
                   bool mayReplace)
        : path_(std::move(path)), target_(std::move(target)), temp_(std::move(temp)), replacing_(replacing),
          mayReplace_(mayReplace), tempMark_(temp_) {
        if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &syncHandle_, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
            syncHandle_ = INVALID_HANDLE_VALUE;
        stream_ = detail::StreamOverHandle(h);
    }
    ~WinPendingFile() override {
        stream_.reset();
        CloseSync();
        if (!committed_)
            ::DeleteFileW(temp_.c_str());
    }
    WinPendingFile(const WinPendingFile&) = delete;
    WinPendingFile& operator=(const WinPendingFile&) = delete;

    TStream& Stream() override { return *stream_; }

    void Commit() override {
        stream_->Flush();
        // Only a replaced file has anything to lose in a crash right after the rename.
        if (replacing_ && (syncHandle_ == INVALID_HANDLE_VALUE || !::FlushFileBuffers(syncHandle_)))
            Fail(syncHandle_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : ::GetLastError());
        stream_.reset();
        CloseSync();
        const DWORD flags = mayReplace_ ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH : 0;
        if (!::MoveFileExW(temp_.c_str(), target_.c_str(), flags))
            Fail(::GetLastError());
        committed_ = true;
        tempMark_.Clear();
    }

private:
    void CloseSync() {
        if (syncHandle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(syncHandle_, INVALID_HANDLE_VALUE));
    }
    [[noreturn]] void Fail(DWORD err) {
        stream_.reset();
        CloseSync();
        ::DeleteFileW(temp_.c_str());
        committed_ = true; // nothing left to remove
        if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
            throw EInOutError("File exists");
        // A name the file system cannot hold (Wine stores no lone surrogate) shows only here.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME)
            throw EFCreateError("Cannot create file " + path_);
        throw EInOutError(detail::CauseOf(err));
    }

    std::string path_;
    std::wstring target_;
    std::wstring temp_;
    HANDLE syncHandle_ = INVALID_HANDLE_VALUE;
    bool replacing_;
    bool mayReplace_;
    bool committed_ = false;
    detail::TemporaryMark tempMark_;
    std::unique_ptr<TStream> stream_;
};

} // namespace

PathKind KindOfPath(const std::string& path) {
    if (path.empty())
        return PathKind::Missing;
    const std::wstring w = SystemPath(path);
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return PathKind::Link;
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return PathKind::Directory;
    // A device name (NUL, CON, COM1) may answer with attributes or without: only a file on disk
    // is regular, and anything else that opens is a device.
    const HANDLE h =
        ::CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return attrs == INVALID_FILE_ATTRIBUTES ? PathKind::Missing : PathKind::Other;
    const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
    ::CloseHandle(h);
    return disk ? PathKind::Regular : PathKind::Other;
}

unsigned EffectiveNewMode(std::optional<unsigned>) {
    return 0;
}

std::string FinalPath(const std::string& path) {
    if (KindOfPath(path) != PathKind::Link)
        return path;
    const HANDLE h =
        ::CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return path;
    std::wstring buf(32768, L'\0');
    const DWORD n =
        ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
    ::CloseHandle(h);
    if (n == 0 || n >= buf.size())
        return path;
    buf.resize(n);
    if (buf.rfind(L"\\\\?\\", 0) == 0 && buf.rfind(L"\\\\?\\UNC\\", 0) != 0)
        buf.erase(0, 4);
    return detail::OurPath(buf);
}

std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path, const OutputRules& rules) {
    const PathKind kind = KindOfPath(path);
    if (path.empty() || (kind != PathKind::Missing && kind != PathKind::Regular))
        throw EFCreateError("Cannot create file " + path);
    const std::wstring target = SystemPath(path);
    // A name no folder can hold fails here, before the run, not at the rename after it.
    if (target.size() - FolderPrefix(target).size() > 255)
        throw EFCreateError("Cannot create file " + path);
    const bool exists = kind == PathKind::Regular;
    if (exists && !rules.replace)
        throw EInOutError("File exists");
    if (exists && (::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) != 0)
        throw EInOutError(detail::CauseOf(ERROR_ACCESS_DENIED));
    std::wstring temp;
    const HANDLE h = MakeTemporary(target, temp);
    if (h == INVALID_HANDLE_VALUE)
        throw EFCreateError("Cannot create file " + path);
    return std::make_unique<WinPendingFile>(path, target, temp, h, exists, rules.replace);
}

} // namespace tarvimo::platform
