#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace tarvimo::qt {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
    }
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

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    PlaceItems();
}

// The items share the area under the caption equally, one row each, as a radio group does.
void RadioGroup::PlaceItems() {
    const auto buttons = group_->buttons();
    if (buttons.isEmpty())
        return;
    const int top = fontMetrics().height() + 2;
    const int left = 8;
    const int rowHeight = (height() - top - 4) / static_cast<int>(buttons.size());
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(left, top + i * rowHeight, width() - left - 4, rowHeight);
}

} // namespace tarvimo::qt
