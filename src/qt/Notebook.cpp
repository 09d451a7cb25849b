#include "Notebook.h"

#include <QEvent>
#include <QStackedWidget>

namespace tarvimo::qt {

Notebook::Notebook(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &Notebook::OnCurrentChanged);
}

// Pages removed while the base class tears down must not reach a guard that is gone.
Notebook::~Notebook() {
    disconnect(this, &QTabWidget::currentChanged, this, &Notebook::OnCurrentChanged);
}

void Notebook::ShowPageQuietly(int index) {
    SetIndexQuietly(index);
    shown_ = currentIndex();
}

void Notebook::SetPageArea(const QRect& area) {
    pageArea_ = area;
    PinPageArea();
}

// The style lays the pages out again on these events; put them back each time.
bool Notebook::event(QEvent* event) {
    const bool handled = QTabWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
        PinPageArea();
        break;
    default:
        break;
    }
    return handled;
}

void Notebook::OnCurrentChanged(int index) {
    if (quiet_ || index == shown_)
        return;
    if (shown_ < 0) { // the first page added
        shown_ = index;
        return;
    }
    // Put the old page back while the guard decides, then go on only if it agrees.
    const int old = shown_;
    SetIndexQuietly(old);
    if (guard_ && !guard_(index))
        return;
    ShowPageQuietly(index);
}

void Notebook::SetIndexQuietly(int index) {
    const bool was = quiet_;
    quiet_ = true;
    setCurrentIndex(index);
    quiet_ = was;
}

void Notebook::PinPageArea() {
    if (pageArea_.isNull())
        return;
    if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->setGeometry(pageArea_);
}

} // namespace tarvimo::qt
