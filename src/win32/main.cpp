// tarvimo.exe: the window over the form, and the message loop that runs until it closes.
#include <cstdlib>
#include <string_view>

#include <windows.h>

#include "CommandLine.h"
#include "Controls.h"
#include "MainWindow.h"
#include "ViewHooks.h"

namespace {

// Screenshots of the documentation open a page or the About box on their own; nothing else
// reads this variable.
void StageForScreenshot(tarvimo::win32::MainWindow& window) {
    const char* stage = std::getenv("TARVIMO_SCREENSHOT");
    if (stage == nullptr) {
        return;
    }
    const std::string_view what = stage;
    if (what == "settings") {
        window.SelectPageAsUser(1);
    } else if (what == "about") {
        PostMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(tarvimo::win32::IdButton3, BN_CLICKED), 0);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    tarvimo::win32::MainWindow window({}, {});
    if (!window.Open(showCommand)) {
        return 1;
    }
    if (const auto handed = tarvimo::win32::HandedFile(GetCommandLineW())) {
        window.OpenHandedFile(*handed);
    }
    StageForScreenshot(window);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.PreTranslate(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
