#include "CommandLine.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "Wide.h"

namespace tarvimo::win32 {
namespace {

// A drop names the file in full; a name typed in a console is relative to its folder.
[[nodiscard]] std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (got == 0 || got >= size) {
        return path;
    }
    full.resize(got);
    return full;
}

} // namespace

std::optional<std::string> HandedFile(const wchar_t* commandLine) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &argc);
    if (argv == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    if (argc > 1 && argv[1][0] != L'\0') {
        path = Narrow(FullPath(argv[1]));
    }
    LocalFree(argv);
    return path;
}

} // namespace tarvimo::win32
