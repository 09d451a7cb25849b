// The About box: texts and places, its keys, where it reopens; the program icon.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "../../app/FormDescription.h"
#include "../Metrics.h"
#include "../Resources.h"
#include "../Text.h"
#include "../Translation.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Runs `whileShown` once the About box is the active modal, from inside its modal loop.
void WhenAboutShows(AboutBox& box, std::function<void()> whileShown) {
    box.setProperty("expectedModal", true);
    QTimer::singleShot(0, [&box, whileShown = std::move(whileShown)] {
        if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &box; }, 3000)) {
            ADD_FAILURE() << "the About box did not show";
            return;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }, 3000));
        whileShown();
    });
}

// Every part of the description at its place (from the panel's corner for the parts in it),
// with its text.
void ExpectRendersTheDescription(AboutBox& box) {
    const form::AboutBox& d = form::About();
    const Metrics px = Metrics::For(box);
    EXPECT_EQ(box.windowTitle(), FromDescription(d.caption));
    EXPECT_EQ(box.size(), px.Size(d.clientWidth, d.clientHeight));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* panel = box.findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    for (const form::AboutPart& part : d.parts) {
        SCOPED_TRACE(std::string(part.name));
        auto* w = box.findChild<QWidget*>(FromDescription(part.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), part.inPanel ? panel : &box);
        const form::Place& p = part.place;
        EXPECT_EQ(w->pos(), QPoint(px(p.left), px(p.top)));
        if (p.width > 0) {
            EXPECT_EQ(w->size(), px.Size(p.width, p.height));
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && part.kind == form::AboutKind::Label) {
            EXPECT_EQ(label->text(), FromDescription(part.text));
            EXPECT_EQ(label->wordWrap(), part.centredWrapped);
            if (p.width == 0) { // sized to its text: all of it shows
                EXPECT_GE(label->width(), label->sizeHint().width());
            }
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), FromDescription(part.text));
            EXPECT_TRUE(button->isDefault());
        }
    }
}

TEST(QtAbout, ShowsItsTextsAndClosesOnlyThroughOk) {
    WindowFixture f;
    f.ShowActive();
    AboutBox& box = f.About();
    EXPECT_FALSE(box.isVisible());
    QPoint closedAt;
    WhenAboutShows(box, [&] {
        ExpectRendersTheDescription(box);
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
        EXPECT_EQ(QApplication::focusWidget(), ok);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        box.move(box.pos() + QPoint(40, 30));
        closedAt = box.pos();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    QTest::mouseClick(f.Find<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    // The second showing stands where the first one was closed.
    QPoint reopenedAt;
    WhenAboutShows(box, [&] {
        reopenedAt = box.pos();
        box.close();
    });
    QTest::mouseClick(f.Find<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_EQ(reopenedAt, closedAt);
    EXPECT_TRUE(f.modals.Asked().empty());
}

TEST(QtAbout, ProgramIconIsABlackArrowOnATransparentGround) {
    const QImage icon = ProgramIcon().toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(15, 2)), 0);
    for (const QPoint p : {QPoint(2, 15), QPoint(15, 15), QPoint(29, 16)}) {
        EXPECT_EQ(qAlpha(icon.pixel(p)), 255) << p.x();
        EXPECT_EQ(qGray(icon.pixel(p)), 0) << p.x();
    }
}

// The icon holds the 32 x 32 picture and those drawn from the scalable one, each the same arrow;
// a place gets the picture drawn at its size or the next larger one, never a smaller one.
TEST(QtAbout, ProgramIconsHoldEverySizeAndAPlaceGetsTheNextLargerPicture) {
    QList<QSize> sizes = ProgramIcons().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(ProgramPicture(32).toImage(), ProgramIcon().toImage()); // the 16-colour one
#ifndef TARVIMO_ICON_DRAWN
    EXPECT_EQ(sizes, (QList<QSize>{{32, 32}}));
    EXPECT_EQ(ProgramPicture(114).toImage(), ProgramIcon().toImage());
    GTEST_SKIP() << "built without rsvg-convert: the 32 x 32 picture only";
#endif
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16},
                                   {20, 20},
                                   {22, 22},
                                   {24, 24},
                                   {32, 32},
                                   {40, 40},
                                   {48, 48},
                                   {64, 64},
                                   {128, 128},
                                   {256, 256}}));
    EXPECT_EQ(ProgramPicture(33).width(), 40);
    EXPECT_EQ(ProgramPicture(114).width(), 128); // the About box's place at 192 dpi
    EXPECT_EQ(ProgramPicture(1000).width(), 256);
    const QImage large = ProgramPicture(256).toImage();
    EXPECT_EQ(qAlpha(large.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(large.pixel(128, 128)), 255); // the shaft
    EXPECT_EQ(qGray(large.pixel(128, 128)), 0);
}

TEST(QtStartup, StockButtonsSpeakRussian) {
    QTranslator translator;
    ASSERT_TRUE(InstallStockTranslation(translator));
    QMessageBox box(QMessageBox::Question, FromDescription(form::BoxOf(form::BoxKind::Confirm).caption),
                    QString(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), U("Отмена"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
} // namespace tarvimo::qt::test
