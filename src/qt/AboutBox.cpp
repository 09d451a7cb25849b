#include "AboutBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <qdrawutil.h>

#include "Metrics.h"
#include "Resources.h"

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
        qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QPoint place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(WindowFont());
    const Metrics px = Metrics::For(*this);
    setFixedSize(px.Size(298, 231));

    auto* panel = new BevelPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(px.Rect(8, 8, 281, 193));

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramIcon());
    icon->setScaledContents(true);
    icon->setGeometry(px.Rect(8, 8, 65, 57));

    AddLabel(panel, "ProductName", QStringLiteral("Tarvimo"), {px(88), px(16)});
    AddLabel(panel, "Version", QString::fromUtf8("Версия 1.01 от 02.02.1999"), {px(88), px(40)});
    AddLabel(panel, "CreditLabel", QStringLiteral("Tarvimo developers"), {px(8), px(72)});
    AddLabel(panel, "Label1", QStringLiteral("tarvimo@users.noreply.example"), {px(8), px(96)});

    auto* comments = new QLabel(
        QString::fromUtf8("Программа кодирует-декодирует файлы. поддерживаются методы : UU,  MIME"), panel);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setGeometry(px.Rect(8, 128, 265, 49));
    comments->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    comments->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(px.Rect(119, 204, 75, 25));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFocusProxy(ok);
}

void AboutBox::ShowModal() {
    if (lastPlace_) {
        move(*lastPlace_);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    exec();
}

// OK holds the focus whenever the box shows, whatever had it in the window below.
void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    auto* ok = findChild<QPushButton*>(QStringLiteral("OKButton"));
    ok->setFocus();
    // The platform window exists only once the show is through: activate it then.
    QTimer::singleShot(0, this, [this, ok] {
        activateWindow();
        ok->setFocus();
    });
}

// The box has no cancel button: Esc closes nothing.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::done(int result) {
    lastPlace_ = pos();
    QDialog::done(result);
}

} // namespace tarvimo::qt
