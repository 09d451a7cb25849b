/*
 * Builds a fixed-size modal dialog by walking the parts of a form description once, in order, and
 * scaling each part's place through Metrics. Parts marked as in the panel become children of the
 * panel built before them, so the description must list the panel first. The constructor keeps
 * pointers to the picture label and the OK button, which the show handler needs to refresh the
 * picture and set the focus. Closing runs through done(), which records the position that the next
 * ShowModal() restores.
 */
#include "AboutBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <qdrawutil.h>

#include "../app/FormDescription.h"
#include "Metrics.h"
#include "Resources.h"
#include "Text.h"

namespace tarvimo::qt {
namespace {

// A panel with a lowered outer and a raised inner bevel.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        qDrawShadePanel(&painter, outer, palette(), true, 1);
        // Inset by the one pixel the outer bevel takes, so the two bevels lie side by side instead
        // of over each other.
        qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

QLabel* AddLabel(QWidget* parent, const form::AboutPart& part, const Metrics& px) {
    auto* label = new QLabel(FromDescription(part.text), parent);
    const form::Place& p = part.place;
    if (p.width == 0) { // sized to its text
        label->move(px(p.left), px(p.top));
        label->adjustSize();
        return label;
    }
    label->setGeometry(px.Rect(p.left, p.top, p.width, p.height));
    if (part.centredWrapped) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
    }
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    const form::AboutBox& about = form::About();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(FromDescription(about.name));
    setWindowTitle(FromDescription(about.caption));
    setFont(WindowFont());
    const Metrics px = Metrics::For(*this);
    setFixedSize(px.Size(about.clientWidth, about.clientHeight));

    QWidget* panel = nullptr;
    for (const form::AboutPart& part : about.parts) {
        // A child's place counts from its owner's corner, so the owner decides where the same
        // numbers land. Until a panel has been built, an in-panel part falls back to the box
        // itself.
        QWidget* owner = part.inPanel && panel ? panel : this;
        const form::Place& p = part.place;
        QWidget* widget = nullptr;
        switch (part.kind) {
        case form::AboutKind::Panel:
            panel = widget = new BevelPanel(this);
            widget->setGeometry(px.Rect(p.left, p.top, p.width, p.height));
            break;
        case form::AboutKind::Picture: {
            auto* icon = new QLabel(owner);
            icon->setScaledContents(true);
            icon->setAccessibleName(FromDescription(part.accessibleName));
            icon->setGeometry(px.Rect(p.left, p.top, p.width, p.height));
            // Set before the call to ShowPicture(), which returns at once while picture_ is null.
            // The geometry has to come earlier too, as the label's size decides how large a
            // picture is asked for.
            picture_ = icon;
            ShowPicture();
            widget = icon;
            break;
        }
        case form::AboutKind::Label:
            widget = AddLabel(owner, part, px);
            break;
        case form::AboutKind::Button: {
            auto* ok = new QPushButton(FromDescription(part.text), owner);
            ok->setGeometry(px.Rect(p.left, p.top, p.width, p.height));
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
            setFocusProxy(ok);
            ok_ = ok;
            widget = ok;
            break;
        }
        }
        widget->setObjectName(FromDescription(part.name));
    }
}

void AboutBox::ShowModal() {
    if (lastPlace_) {
        move(*lastPlace_);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        // Centred within the area that docks and panels leave free: a 300 x 200 box on a free area
        // of 1920 x 1040 at the origin gets its top left at (810, 420).
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    exec();
}

void AboutBox::ShowPicture() {
    if (!picture_)
        return;
    const double scale = Metrics::For(*this).Scale() * devicePixelRatioF();
    if (scale <= 1.0) {
        picture_->setPixmap(ProgramIcon());
        return;
    }
    // In device pixels: a 48 x 48 label at a device ratio of 2 asks for a picture of 96, and the
    // ratio set on the pixmap below brings it back to 48 logical pixels.
    const QSize place = picture_->size() * devicePixelRatioF();
    QPixmap picture = ProgramPicture(std::max(place.width(), place.height()));
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture_->setPixmap(picture);
}

// OK holds the focus whenever the box shows, whatever had it in the window below.
void AboutBox::showEvent(QShowEvent* event) {
    ShowPicture(); // the screen may have changed since the box was made
    QDialog::showEvent(event);
    if (!ok_)
        return;
    ok_->setFocus();
    // The platform window exists only once the show is through: activate it then.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        ok_->setFocus();
    });
}

// The box has no cancel button: Esc closes nothing.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Swallowed before QDialog sees it, because QDialog's own handler answers Esc with reject().
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// OK and the title bar's close button both end here, by accept() and reject(), so one override
// covers them. The position is taken before the base class hides the box.
void AboutBox::done(int result) {
    lastPlace_ = pos();
    QDialog::done(result);
}

} // namespace tarvimo::qt
