#include <windows.h>

#include "Interrupts.h"
#include "TemporaryMarks.h"

namespace tarvimo::platform {
namespace {

// Runs on a thread of its own while the run goes on. The temporaries are open with
// FILE_SHARE_DELETE, so the removal takes effect at the latest when the process's handles
// close; FALSE hands the event on to the default handler, which ends the process with
// STATUS_CONTROL_C_EXIT.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        detail::RemoveMarkedFiles();
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

void RemoveTemporariesOnInterrupt() {
    (void)::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

} // namespace tarvimo::platform
