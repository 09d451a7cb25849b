#pragma once
// Places and sizes are laid out in pixels at 96 dots per inch and scaled in proportion on
// screens with another setting.
#include <QFont>
#include <QRect>

class QWidget;

namespace tarvimo::qt {

class Metrics {
public:
    explicit Metrics(double scale) : scale_(scale) {}
    // The scale of the screen the widget is on (its logical dpi over 96).
    [[nodiscard]] static Metrics For(const QWidget& widget);

    [[nodiscard]] int operator()(int pixels) const;
    [[nodiscard]] QRect Rect(int left, int top, int width, int height) const;
    [[nodiscard]] QSize Size(int width, int height) const;
    [[nodiscard]] double Scale() const { return scale_; }

private:
    double scale_;
};

// The description's window font where the machine has it, otherwise the closest sans font.
[[nodiscard]] QFont WindowFont();

} // namespace tarvimo::qt
