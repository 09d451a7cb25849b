// Whole jobs through the window: clicks in, files and boxes out; the settings on close.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "../Notebook.h"
#include "../RadioGroup.h"
#include "../Text.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

// Drives a window built by WindowFixture with synthetic mouse, key and drop events, then checks
// the files on disk, the edits' text and the boxes shown. The answer to a box is queued with
// f.modals.Expect before the click that opens it, because the box comes up inside that click.
// Asked() keeps a test's requests in order of arrival, so later checks index into the whole list.
// The settings tests work on tarvimo.ini in the fixture's directory, which carries state from one
// window to the next.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte 256
// is (9472 + 1) & 0xFF = 1. A block lost or swapped in a round trip therefore shows up in the
// comparison.
QByteArray Binary(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((i * 37 + i / 251) & 0xFF));
    return bytes;
}

void Click(WindowFixture& f, const char* name) {
    QTest::mouseClick(f.Find<QWidget>(name), Qt::LeftButton);
}

// The item counts from 0. QTest clicks the centre of the widget it is given, so the radio button
// itself is the target, not the group's frame.
void ClickItem(WindowFixture& f, const char* group, int item) {
    QTest::mouseClick(f.Find<RadioGroup>(group)->Item(item), Qt::LeftButton);
}

// A file dragged from the desktop and dropped onto an edit.
void DropFile(QWidget* target, const QString& path) {
    // The events hold only a pointer to this object. It may live on the stack because sendEvent
    // delivers before it returns.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The enter precedes the drop, as in a real drag, so the target has handled it by the time the
    // drop arrives.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Replaces the text by key events, as a user would. selectAll lets one Delete empty the field,
// since typing alone would add to what is there.
void SetField(WindowFixture& f, const char* edit, const QString& text) {
    auto* e = f.Find<QLineEdit>(edit);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    TypeText(e, text);
}

TEST(QtJob, EncodesAndDecodesThroughClicksAndAnswersTheBoxes) {
    WindowFixture f;
    f.ShowActive();
    const QByteArray original = Binary(1000);
    const QString input = f.Path(U("исходный.bin"));
    const QString encoded = f.Path(QStringLiteral("encoded.txt"));
    const QString decoded = f.Path(QStringLiteral("decoded.bin"));
    ASSERT_TRUE(WriteFile(input, original));

    DropFile(f.Find<QLineEdit>("Edit1"), input);
    EXPECT_EQ(f.Find<QLineEdit>("Edit1")->text(), input);
    // The size has a point before its last three digits: 1000 bytes read as 1.000.
    EXPECT_EQ(f.Find<QLineEdit>("Edit3")->text(), QStringLiteral("1.000"));
    SetField(f, "Edit2", encoded);
    ClickItem(f, "RGAction", 0);
    ClickItem(f, "RGMethod", 1);
    f.modals.Expect(ModalKind::Info, {true, {}});
    Click(f, "Button1");
    ASSERT_EQ(f.modals.Asked().size(), 1U);
    EXPECT_EQ(f.modals.Asked()[0].caption, FromDescription(form::BoxOf(form::BoxKind::Info).caption));
    // Compares addresses, so the request must point at the description's own entry; an equal copy
    // would fail.
    EXPECT_EQ(f.modals.Asked()[0].box, &form::BoxOf(form::BoxKind::Info));
    EXPECT_EQ(f.modals.Asked()[0].text, U("Готово !"));
    EXPECT_EQ(f.Find<QStatusBar>("StatusBar1")->currentMessage(), U("Кодирование закончено"));
    const QByteArray text = ReadFile(encoded);
    EXPECT_TRUE(text.contains("\r\n"));
    // Method item 1 gives Base64 in lines ended by CR LF. The breaks are taken out of a copy,
    // because replace changes the array it is called on. As 1000 = 333 * 3 + 1, the last group is
    // a short one and padding is covered too.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(text).replace("\r\n", "")), original);

    // The second run reads what the first one wrote; the method stays as clicked above.
    SetField(f, "Edit1", encoded);
    SetField(f, "Edit2", decoded);
    ClickItem(f, "RGAction", 1);
    f.modals.Expect(ModalKind::Info, {true, {}});
    Click(f, "Button1");
    EXPECT_EQ(ReadFile(decoded), original);
    EXPECT_EQ(f.Find<QStatusBar>("StatusBar1")->currentMessage(), U("Декодирование закончено"));

    // Again onto the same output: the window asks, and Cancel leaves the file alone.
    ASSERT_TRUE(WriteFile(decoded, "keep"));
    f.modals.Expect(ModalKind::Confirm, {false, {}});
    Click(f, "Button1");
    // Two Info boxes came before this one, so the question is at index 2.
    ASSERT_EQ(f.modals.Asked().size(), 3U);
    EXPECT_EQ(f.modals.Asked()[2].caption, FromDescription(form::BoxOf(form::BoxKind::Confirm).caption));
    EXPECT_EQ(f.modals.Asked()[2].box, &form::BoxOf(form::BoxKind::Confirm));
    EXPECT_EQ(ReadFile(decoded), QByteArray("keep"));
    EXPECT_TRUE(f.modals.Done());
}

TEST(QtJob, BrowsingOffersTheFieldsDirectoryAndTakesTheChosenFile) {
    WindowFixture f;
    f.ShowActive();
    const QString chosen = f.Path(QStringLiteral("picked.bin"));
    ASSERT_TRUE(WriteFile(chosen, "abc"));
    f.Find<QLineEdit>("Edit1")->setFocus();
    // The typed file does not exist, but its directory does, and that is where the open dialog
    // must start.
    TypeText(f.Find<QLineEdit>("Edit1"), f.Dir() + QStringLiteral("/none.bin"));
    f.modals.Expect(ModalKind::OpenFile, {true, chosen});
    Click(f, "SpeedButton1");
    f.modals.Expect(ModalKind::SaveFile, {false, {}});
    Click(f, "SpeedButton2");

    ASSERT_EQ(f.modals.Asked().size(), 2U);
    EXPECT_EQ(f.modals.Asked()[0].caption, FromDescription(form::DialogOf(DialogId::OD1).title));
    EXPECT_EQ(f.modals.Asked()[0].dialog, &form::DialogOf(DialogId::OD1));
    // Compared as QDir, so a difference such as a trailing separator does not matter.
    EXPECT_EQ(QDir(f.modals.Asked()[0].initialDir), QDir(f.Dir()));
    EXPECT_EQ(f.modals.Asked()[1].caption, FromDescription(form::DialogOf(DialogId::SD1).title));
    EXPECT_EQ(f.modals.Asked()[1].dialog, &form::DialogOf(DialogId::SD1));
    EXPECT_EQ(f.Find<QLineEdit>("Edit1")->text(), chosen);
    EXPECT_EQ(f.Find<QLineEdit>("Edit3")->text(), QStringLiteral("0.003"));
    EXPECT_TRUE(f.Find<QLineEdit>("Edit2")->text().isEmpty());
}

TEST(QtSettings, ClosingWritesTheSettingsAndTheNextWindowShowsThem) {
    // Declared outside the block because the directory is deleted with this object, and both
    // windows need it.
    QTemporaryDir dir;
    {
        WindowFixture f(dir.path());
        f.ShowActive();
        ClickItem(f, "RGMethod", 0);
        ClickItem(f, "RGAction", 1);
        f.Window().ShowPage(1);
        auto* history = f.Find<QCheckBox>("CheckBox1");
        // Clicks near the left edge, where the indicator is. A check box reacts only over its
        // indicator and label, and the centre of a wide one can miss both.
        QTest::mouseClick(history, Qt::LeftButton, {}, QPoint(4, history->height() / 2));
        ASSERT_FALSE(history->isChecked());
        EXPECT_TRUE(f.Window().close());
        EXPECT_TRUE(f.modals.Asked().empty());
    }
    const QByteArray ini = ReadFile(dir.filePath(QStringLiteral("tarvimo.ini")));
    EXPECT_TRUE(ini.contains("[ANY]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Method=0")) << ini.toStdString();

    WindowFixture again(dir.path());
    EXPECT_EQ(again.Window().ItemIndex(RadioId::RGMethod), 0);
    EXPECT_EQ(again.Window().ItemIndex(RadioId::RGAction), 1);
    EXPECT_FALSE(again.Window().Checked(CheckId::CheckBox1));
    // The box nobody clicked must come back still checked, so the file holds each box's own state.
    EXPECT_TRUE(again.Window().Checked(CheckId::CheckBox2));
}

// A settings file that cannot be written: the failure is shown in the box for escaped errors,
// the settings page keeps showing, and the window can still be closed.
TEST(QtSettings, AFailedSaveIsShownAndKeepsTheSettingsPage) {
    WindowFixture f;
    // A directory stands where the settings file belongs, so it cannot be opened for writing. The
    // entry inside keeps it from being empty, so a rename cannot replace it either.
    ASSERT_TRUE(QDir().mkpath(f.Path(QStringLiteral("tarvimo.ini/blocker"))));
    f.ShowActive();
    auto* notebook = f.Find<Notebook>("TN1");
    notebook->setCurrentIndex(1);
    ASSERT_EQ(notebook->currentIndex(), 1);

    f.modals.Expect(ModalKind::Exception, {true, {}});
    // Leaving the settings page saves first; the failed save must leave page 1 showing.
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, {}, notebook->tabBar()->tabRect(0).center());
    EXPECT_EQ(notebook->currentIndex(), 1);

    // Closing tries the save again, hence a second box, yet close() still succeeds.
    f.modals.Expect(ModalKind::Exception, {true, {}});
    EXPECT_TRUE(f.Window().close());
    ASSERT_EQ(f.modals.Asked().size(), 2U);
    for (const ModalRequest& r : f.modals.Asked()) {
        EXPECT_EQ(r.caption, FromDescription(form::BoxOf(form::BoxKind::Exception).caption));
        EXPECT_EQ(r.box, &form::BoxOf(form::BoxKind::Exception));
        EXPECT_TRUE(r.text.contains(QStringLiteral("tarvimo.ini"))) << r.text.toStdString();
    }
}

} // namespace
} // namespace tarvimo::qt::test
