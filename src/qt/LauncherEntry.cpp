/*
 * Packs the run's progress into a D-Bus signal and sends it on the session bus, dropping it when
 * the bus is not connected. percent_ holds the last whole percentage shown, or -1 for none, and
 * lets Show() and Hide() skip repeats.
 */
#include "LauncherEntry.h"

#include <QDBusConnection>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace tarvimo::qt {

QDBusMessage LauncherUpdate(double progress, bool visible) {
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/tarvimo"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), std::clamp(progress, 0.0, 1.0));
    properties.insert(QStringLiteral("progress-visible"), visible);
    message << QStringLiteral("application://tarvimo.desktop") << properties;
    return message;
}

void LauncherEntry::Show(double progress) {
    // Rounded down, so 100 waits for the end: 0.999 gives 99. 0.421 and 0.429 both give 42, and
    // the second sends nothing.
    const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0));
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    Send(LauncherUpdate(progress, true));
}

void LauncherEntry::Hide() {
    if (percent_ < 0) {
        return;
    }
    percent_ = -1;
    Send(LauncherUpdate(0.0, false));
}

void LauncherEntry::Send(const QDBusMessage& message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.send(message);
    }
}

} // namespace tarvimo::qt
