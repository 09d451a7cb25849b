#include "Metrics.h"

#include <QWidget>
#include <cmath>

#include "../app/FormDescription.h"
#include "Text.h"

namespace tarvimo::qt {

Metrics Metrics::For(const QWidget& widget) {
    const int dpi = widget.logicalDpiY();
    return Metrics(dpi > 0 ? dpi / 96.0 : 1.0);
}

int Metrics::operator()(int pixels) const {
    return static_cast<int>(std::lround(pixels * scale_));
}

QRect Metrics::Rect(int left, int top, int width, int height) const {
    return {(*this)(left), (*this)(top), (*this)(width), (*this)(height)};
}

QSize Metrics::Size(int width, int height) const {
    return {(*this)(width), (*this)(height)};
}

QFont WindowFont() {
    // The first family the machine has wins; Liberation Sans keeps the widths of the original
    // closest, DejaVu Sans is wider but always there.
    QFont font;
    font.setFamilies({FromDescription(form::FontName), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(form::FontPoints);
    return font;
}

} // namespace tarvimo::qt
