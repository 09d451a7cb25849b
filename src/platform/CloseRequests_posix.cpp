/*
 * Turns termination signals into bytes on a pipe: the handler writes to one end, and an event loop
 * watches the other.
 */
#include "CloseRequests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace tarvimo::platform {

namespace {

int writeEnd = -1;

// Only async-signal-safe calls here; a full pipe already holds a pending request.
void OnSignal(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 1;
    (void)!::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

int WatchCloseRequests() {
    int fds[2];
    // Non-blocking, so a full pipe cannot stall the handler and draining stops once the pipe is
    // empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    // Set before the handlers are installed, since a signal may arrive at once.
    writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        (void)::sigaction(sig, &action, nullptr);
    }
    return fds[0];
}

void DrainCloseRequests(int fd) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace tarvimo::platform
