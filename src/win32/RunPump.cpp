#include "RunPump.h"

namespace tarvimo::win32 {

bool IsUserInput(const MSG& msg) {
    const UINT m = msg.message;
    if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST)) {
        return true;
    }
    if (m == WM_NCLBUTTONDOWN) {
        // The caption moves the window and the minimize box hides it; the close box, the
        // system menu and the edges are input.
        return msg.wParam != HTCAPTION && msg.wParam != HTMINBUTTON;
    }
    // Every other button of the frame, down, up or double.
    return (m >= WM_NCLBUTTONUP && m <= WM_NCXBUTTONDBLCLK) || m == WM_INPUT;
}

void PumpWithoutInput() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (IsUserInput(msg)) {
            continue;
        }
        DispatchMessageW(&msg);
    }
}

} // namespace tarvimo::win32
