#include <csignal>
#include <initializer_list>

#include "Interrupts.h"
#include "TemporaryMarks.h"

namespace tarvimo::platform {
namespace {

// Only async-signal-safe calls: unlink, then the default action through a re-raise, which the
// kernel delivers once the handler returns (the signal is blocked while it runs).
void OnInterrupt(int sig) {
    detail::RemoveMarkedFiles();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void RemoveTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the shell ignores for us (nohup, a background job's SIGINT) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        (void)::sigaction(sig, &action, nullptr);
    }
}

} // namespace tarvimo::platform
