#pragma once
// The thread's messages handled from inside a run: painting, moving the window by its caption,
// timers and the messages of the system and other programs go on, while the user's keys and
// clicks are dropped, so that none reaches a window until the run has ended.
#include <windows.h>

namespace tarvimo::win32 {

[[nodiscard]] bool IsUserInput(const MSG& msg);

// Handles what waits in the thread's queue, without the user's input, and returns. A quit
// message is put back for the message loop.
void PumpWithoutInput();

} // namespace tarvimo::win32
