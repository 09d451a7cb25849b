#pragma once
// Temporaries that an interrupted run must not leave behind. The safe output marks each of its
// temporaries (and a claimed final name) here while it exists; once the command line has asked
// for it, SIGINT, SIGTERM and SIGHUP (Ctrl+C, Ctrl+Break and a closed console on Windows) remove
// every marked file and end the process the conventional way: the signal's default action, so
// that the exit status is 128 + the signal, or STATUS_CONTROL_C_EXIT on Windows.

namespace tarvimo::platform {

// Installs the handlers; the window never calls it, it watches close requests instead.
void RemoveTemporariesOnInterrupt();

} // namespace tarvimo::platform
