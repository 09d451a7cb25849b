#pragma once
// The About box, built from its form description: program name, version and the encodings it
// supports. Modal, no logic.
#include <QDialog>
#include <QPoint>
#include <optional>

class QLabel;
class QPushButton;

namespace tarvimo::qt {

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Shows the box modally; the first showing is centred on the screen, later ones stand
    // where the box was last closed.
    void ShowModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The picture for the screen the box is on: the 32 x 32 one at 96 dpi, a larger one drawn
    // for a larger scale.
    void ShowPicture();

    std::optional<QPoint> lastPlace_;
    QPushButton* ok_ = nullptr;
    QLabel* picture_ = nullptr;
};

} // namespace tarvimo::qt
