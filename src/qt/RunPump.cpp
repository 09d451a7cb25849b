#include "RunPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

namespace tarvimo::qt {
namespace {

// Filters the whole application while it is installed. The input is dropped rather than kept
// back (which the event loop's own flag for input would do): a click kept until the run's end
// would start the next job the user never meant to start.
class InputBlocker final : public QObject {
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return IsUserInput(*event); }
};

} // namespace

bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void PumpWithoutInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    InputBlocker blocker;
    app->installEventFilter(&blocker);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&blocker);
}

} // namespace tarvimo::qt
