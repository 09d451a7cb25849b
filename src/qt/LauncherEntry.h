#pragma once
// The run's progress on the desktop's launcher or task entry, for the desktops that listen for
// it on the session bus (docks and panels of several desktops do). Where there is no session
// bus, or nobody listens, nothing is sent or nothing is shown, and nothing fails.
#include <QDBusMessage>

namespace tarvimo::qt {

// The signal for the program's desktop entry: progress from 0 to 1, shown or taken away.
[[nodiscard]] QDBusMessage LauncherUpdate(double progress, bool visible);

class LauncherEntry {
public:
    // Sends only when the shown percentage changes, so that a long run sends a hundred
    // signals, not one a tick.
    void Show(double progress);
    void Hide();

private:
    void Send(const QDBusMessage& message);
    int percent_ = -1;
};

} // namespace tarvimo::qt
