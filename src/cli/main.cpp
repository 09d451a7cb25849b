// tarvimo-cli: the command-line companion of the window, over the same codec and streams.
#include <string>
#include <vector>

#include "CliRun.h"
#include "platform/Interrupts.h"
#include "platform/StdHandles.h"
#include "support/Cp1251.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

int main() {
    // Arguments as the system holds them, in UTF-16, never through the ANSI code page.
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; argv != nullptr && i < argc; ++i) {
        const std::wstring w(argv[i]);
        args.push_back(tarvimo::Cp1251FromUtf16(std::u16string(w.begin(), w.end())));
    }
    ::LocalFree(argv);
    tarvimo::platform::PrepareProcess();
    tarvimo::platform::RemoveTemporariesOnInterrupt();
    return tarvimo::cli::RunCli(args, tarvimo::cli::SystemIo());
}

#else

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(tarvimo::Cp1251FromUtf8(argv[i]));
    tarvimo::platform::PrepareProcess();
    tarvimo::platform::RemoveTemporariesOnInterrupt();
    return tarvimo::cli::RunCli(args, tarvimo::cli::SystemIo());
}

#endif
