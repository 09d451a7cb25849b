// What the desktop meets of the program: the titles the window manager is given, the end of
// the desktop session, and the questions of the save dialog.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <gtest/gtest.h>
#include <qpa/qplatformwindow.h>

#include "../Modal.h"
#include "../RadioGroup.h"
#include "../Startup.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The title a window system's platform window gives the window manager: the native window's
// title as the platform formats it (the offscreen platform keeps it to itself).
class PlatformTitle : public QPlatformWindow {
public:
    [[nodiscard]] static QString Of(QWidget* widget) {
        return formatWindowTitle(widget->windowHandle()->title(), U(" \u2014 "));
    }
};

TEST(QtDesktop, EveryWindowCarriesExactlyItsCaption) {
    ConfigureApplication();
    WindowFixture f;
    f.ShowActive();
    std::vector<QString> titles;
    const auto noteAndCloseTheNextModal = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->windowHandle()) {
                ADD_FAILURE() << "no modal showed";
                return;
            }
            EXPECT_EQ(PlatformTitle::Of(modal), modal->windowTitle());
            titles.push_back(PlatformTitle::Of(modal));
            modal->close();
        });
    };
    f.Window().SetModalHook([&](const ModalRequest& request) {
        noteAndCloseTheNextModal();
        return RunModal(&f.Window(), request);
    });
    IView& view = f.Window();
    view.ShowInfo("i");
    (void)view.Confirm("c");
    view.ShowError("e");
    view.ShowMessage("m");
    view.ShowException("x");
    (void)view.ShowFileDialog(DialogId::OD1, f.Dir().toStdString(), "");
    (void)view.ShowFileDialog(DialogId::SD1, f.Dir().toStdString(), "");
    f.About().setProperty("expectedModal", true);
    noteAndCloseTheNextModal();
    view.ShowAbout();

    EXPECT_EQ(PlatformTitle::Of(&f.Window()), QStringLiteral("Tarvimo"));
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Tarvimo"), QStringLiteral("Confirm"),
                                            QStringLiteral("Error"), QStringLiteral("Tarvimo"),
                                            QStringLiteral("Tarvimo"), U("Открыть файл"),
                                            U("Сохранить в файл"), QStringLiteral("About")}));
}

// The desktop session ends with the window open: the session manager asks the program to
// commit its data, and the settings are saved as when the window is closed.
TEST(QtDesktop, EndingTheSessionSavesTheSettings) {
    QTemporaryDir dir;
    WindowFixture f(dir.path());
    f.ShowActive();
    QTest::mouseClick(f.Find<RadioGroup>("RGMethod")->Item(0), Qt::LeftButton);
    const QString ini = dir.filePath(QStringLiteral("tarvimo.ini"));
    ASSERT_FALSE(QFile::exists(ini));

    QGuiApplicationPrivate::instance()->commitData();
    EXPECT_TRUE(ReadFile(ini).contains("[ANY]\r\nAction=0\r\nMethod=0\r\n")) << ReadFile(ini).toStdString();
    EXPECT_TRUE(f.modals.Asked().empty());
    // The session may yet be cancelled by another program: the window stays.
    EXPECT_TRUE(f.Window().isVisible());
}

// Saving to a file that is not there is asked about, as replacing one is; a "no" keeps the
// dialog open.
TEST(QtDesktop, TheSaveDialogAsksBeforeItCreatesAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("old.txt")), "x"));
    struct Case {
        const char* name;
        const char* file;
        bool answer;
        bool asked;
        bool accepted;
    };
    const Case cases[] = {
        {"a new file, yes", "new.txt", true, true, true},
        {"a new file, no", "new.txt", false, true, false},
        {"a directory is entered, not asked about", ".", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFileDialog dialog(nullptr, U("Сохранить в файл"), dir.path());
        std::vector<QString> questions;
        dialog.SetCreateQuestion([&](const QString& text) {
            questions.push_back(text);
            return c.answer;
        });
        dialog.selectFile(dir.filePath(QString::fromLatin1(c.file)));
        dialog.show();
        QMetaObject::invokeMethod(&dialog, "accept");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.asked)
            EXPECT_EQ(questions, std::vector<QString>{U("new.txt не существует.\nСоздать его?")});
        else
            EXPECT_TRUE(questions.empty());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.txt"))));
    }

    // The window's save dialog is this one.
    QWidget host;
    bool asksToCreate = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        asksToCreate = dynamic_cast<SaveFileDialog*>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    ModalRequest request;
    request.kind = ModalKind::SaveFile;
    request.caption = U("Сохранить в файл");
    request.initialDir = dir.path();
    EXPECT_FALSE(RunModal(&host, request).accepted);
    EXPECT_TRUE(asksToCreate);
}

} // namespace
} // namespace tarvimo::qt::test
