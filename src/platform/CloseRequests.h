#pragma once
// A request to end the program from outside its window (POSIX signals), turned into something
// an event loop can watch, so that the window closes as when the user closes it.

namespace tarvimo::platform {

// From now on SIGTERM, SIGINT and SIGHUP each make one byte readable on the returned
// descriptor instead of killing the program; the reader closes the window and should drain
// the byte. -1 when this cannot be set up (the signals then keep their default action).
[[nodiscard]] int WatchCloseRequests();
// Reads the pending requests' bytes, so that the descriptor is quiet until the next one.
void DrainCloseRequests(int fd);

} // namespace tarvimo::platform
