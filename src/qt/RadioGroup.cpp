#include "RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

namespace tarvimo::qt {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
    }
    connect(group_, &QButtonGroup::buttonToggled, this, [this] { KeepTabStopOnSelection(); });
    KeepTabStopOnSelection();
    PlaceItems();
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (auto* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    group_->setExclusive(false);
    for (auto* button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

// Tab enters the group on its selected item (the first when none is), as a Windows radio group
// takes the focus; the toolkit would leave the tab stop on whichever item last had the focus.
void RadioGroup::KeepTabStopOnSelection() {
    QAbstractButton* stop = group_->checkedButton();
    if (!stop)
        stop = group_->button(0);
    for (QAbstractButton* button : group_->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The frame's inner area moves with the size, the style and the font.
bool RadioGroup::event(QEvent* event) {
    const bool handled = QGroupBox::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        PlaceItems();
        break;
    default:
        break;
    }
    return handled;
}

// The items share the area inside the frame equally, one row each, as a radio group does.
void RadioGroup::PlaceItems() {
    const auto buttons = group_->buttons();
    if (buttons.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(6, 0, -2, 0);
    const int rowHeight = area.height() / static_cast<int>(buttons.size());
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(area.left(), area.top() + i * rowHeight, area.width(), rowHeight);
}

} // namespace tarvimo::qt
