// The About box: texts and places, its keys, where it reopens; the program icon.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "../Metrics.h"
#include "../Resources.h"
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

TEST(QtAbout, ShowsItsTextsAndClosesOnlyThroughOk) {
    WindowFixture f;
    f.ShowActive();
    AboutBox& box = f.About();
    const Metrics px = Metrics::For(box);
    EXPECT_FALSE(box.isVisible());
    QPoint closedAt;
    WhenAboutShows(box, [&] {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(box.size(), px.Size(298, 231));
        EXPECT_EQ(box.minimumSize(), box.maximumSize());
        EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        auto label = [&](const char* name) { return box.findChild<QLabel*>(QString::fromLatin1(name)); };
        EXPECT_EQ(label("ProductName")->text(), QStringLiteral("Tarvimo"));
        EXPECT_EQ(label("Version")->text(), U("Версия 1.01 от 02.02.1999"));
        EXPECT_EQ(label("Comments")->text(),
                  U("Программа кодирует-декодирует файлы. поддерживаются методы : UU,  MIME"));
        EXPECT_TRUE(label("Comments")->wordWrap());
        EXPECT_EQ(label("Comments")->geometry(), px.Rect(8, 128, 265, 49));
        EXPECT_FALSE(label("CreditLabel")->text().isEmpty());
        EXPECT_FALSE(label("Label1")->text().isEmpty());
        EXPECT_EQ(label("ProgramIcon")->geometry(), px.Rect(8, 8, 65, 57));
        EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("Panel1"))->geometry(), px.Rect(8, 8, 281, 193));

        auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
        EXPECT_EQ(ok->geometry(), px.Rect(119, 204, 75, 25));
        EXPECT_TRUE(ok->isDefault());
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

TEST(QtStartup, StockButtonsSpeakRussian) {
    QTranslator translator;
    ASSERT_TRUE(InstallStockTranslation(translator));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), U("Отмена"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
} // namespace tarvimo::qt::test
