// tarvimo_smoke FOLDER: starts the tarvimo.exe in FOLDER (the very file that ships, copied into
// a fresh folder), waits for its window, closes it as the user would, and checks that it ended
// well and left its settings file beside it. Prints what it saw; exit status 0 when all held.
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

// The emulated 32-bit program starts slowly: give it time on a loaded machine.
constexpr DWORD kStartMs = 120000;
constexpr DWORD kCloseMs = 60000;

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) != nullptr)
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

[[nodiscard]] HWND WaitForWindow(const PROCESS_INFORMATION& pi) {
    for (DWORD waited = 0; waited < kStartMs; waited += 100) {
        Search s{pi.dwProcessId, nullptr};
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found != nullptr)
            return s.found;
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

[[nodiscard]] bool Fail(const char* what) {
    std::printf("smoke: FAILED: %s\n", what);
    return false;
}

[[nodiscard]] bool FileExists(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

[[nodiscard]] bool StartAndClose(const std::wstring& folder) {
    const std::wstring exe = folder + L"\\tarvimo.exe";
    const std::wstring ini = folder + L"\\tarvimo.ini";
    if (!FileExists(exe))
        return Fail("no tarvimo.exe in the folder");
    if (FileExists(ini))
        return Fail("the folder is not fresh: tarvimo.ini is there before the start");
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Started from another current folder: the settings belong beside the program, not there.
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, windows, &si, &pi))
        return Fail("CreateProcess refused tarvimo.exe");
    const HWND window = WaitForWindow(pi);
    bool ok = window != nullptr || Fail("no visible window appeared");
    if (ok) {
        wchar_t title[256] = L"";
        GetWindowTextW(window, title, 256);
        std::printf("smoke: window up, title of %d characters\n", lstrlenW(title));
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, kCloseMs) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        ok = Fail("tarvimo.exe did not end after WM_CLOSE");
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::printf("smoke: tarvimo.exe ended with exit code %lu\n", static_cast<unsigned long>(code));
    if (ok && code != 0)
        ok = Fail("tarvimo.exe ended with an exit code other than 0");
    if (ok && !FileExists(ini))
        ok = Fail("no tarvimo.ini beside tarvimo.exe after closing");
    if (ok)
        std::printf("smoke: tarvimo.ini written beside tarvimo.exe\n");
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: tarvimo_smoke FOLDER\n");
        return 2;
    }
    return StartAndClose(argv[1]) ? 0 : 1;
}
