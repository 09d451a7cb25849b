#pragma once
// A captioned group of radio buttons in one column; item -1 means no button is checked.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace tarvimo::qt {

class RadioGroup : public QGroupBox {
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);
    [[nodiscard]] QRadioButton* Item(int index) const;

protected:
    bool event(QEvent* event) override;

private:
    void PlaceItems();
    void KeepTabStopOnSelection();

    QButtonGroup* group_;
};

} // namespace tarvimo::qt
