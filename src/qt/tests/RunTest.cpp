// A long run in the Qt window: the window goes on painting and running its timers, takes no
// click, key or close meanwhile, shows its progress beside the status text and takes it away.
#include <QApplication>
#include <QCloseEvent>
#include <QDBusArgument>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../LauncherEntry.h"
#include "../RadioGroup.h"
#include "../RunPump.h"
#include "Fixture.h"
#include "kit/FakeClock.h"
#include "kit/SlowStream.h"

namespace tarvimo::qt::test {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

constexpr int kPieces = 40;
constexpr std::size_t kPiece = 4096;

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A click, a key and a close posted to the window's queue, as the window system would deliver them.
void PostUserInput(WindowFixture& f) {
    QWidget* decode = f.Find<RadioGroup>("RGAction")->Item(1);
    const QPointF at(5, 5);
    QCoreApplication::postEvent(decode, new QMouseEvent(QEvent::MouseButtonPress, at, decode->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(decode,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, decode->mapToGlobal(at),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QLineEdit* edit2 = f.Find<QLineEdit>("Edit2");
    QCoreApplication::postEvent(
        edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCoreApplication::postEvent(&f.Window(), new QCloseEvent);
}

class QtRun : public ::testing::Test {
protected:
    QtRun()
        : f([this](FormEnvironment& env) {
              env.clock = clock.Reader();
              env.openInput = [this](const std::string& path) -> std::unique_ptr<TStream> {
                  QFile file(QString::fromLocal8Bit(path.c_str()));
                  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                  const QByteArray bytes = file.readAll();
                  auto slow =
                      std::make_unique<kit::SlowStream>(std::string_view(bytes.data(), bytes.size()), kPiece);
                  slow->beforeRead = [this](std::int64_t position) {
                      clock.Advance(step);
                      if (duringRun)
                          duringRun(static_cast<int>(position / static_cast<std::int64_t>(kPiece)));
                  };
                  return slow;
              };
          }) {
        QByteArray bytes(kPieces * static_cast<int>(kPiece), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31);
        input = f.Path(QStringLiteral("in.bin"));
        EXPECT_TRUE(WriteFile(input, bytes));
        f.ShowActive();
        f.Find<QLineEdit>("Edit1")->setText(input);
        f.Find<QLineEdit>("Edit2")->setText(f.Path(QStringLiteral("out.txt")));
        bar = f.Find<QProgressBar>("RunProgress");
    }

    // The run happens inside the click.
    void Run() { QTest::mouseClick(f.Find<QWidget>("Button1"), Qt::LeftButton); }

    kit::FakeClock clock;
    std::int64_t step = 100;
    std::function<void(int piece)> duringRun;
    WindowFixture f;
    QString input;
    QProgressBar* bar = nullptr;
};

TEST_F(QtRun, KeepsPaintingAndRunningTimersButTakesNoInput) {
    ASSERT_NE(bar, nullptr);
    PaintCounter counter;
    QStatusBar* status = f.Find<QStatusBar>("StatusBar1");
    status->installEventFilter(&counter);
    bool timerFired = false;
    int paintsBefore = -1;
    std::vector<int> values;
    duringRun = [&](int piece) {
        if (piece == 2) {
            QTimer::singleShot(0, [&timerFired] { timerFired = true; });
            paintsBefore = counter.paints;
            status->update();
            PostUserInput(f);
        }
        if (piece > 2) {
            EXPECT_TRUE(f.Window().isVisible());
        }
        if (bar->isVisible())
            values.push_back(bar->value());
    };
    f.modals.Expect(ModalKind::Info, {true, {}});
    Run();
    EXPECT_TRUE(timerFired);
    EXPECT_GT(counter.paints, paintsBefore);
    EXPECT_TRUE(f.modals.Done());
    // The click, the key and the close came to nothing.
    EXPECT_TRUE(f.Find<RadioGroup>("RGAction")->Item(0)->isChecked());
    EXPECT_EQ(f.Find<QLineEdit>("Edit2")->text(), f.Path(QStringLiteral("out.txt")));
    EXPECT_TRUE(f.Window().isVisible());
    EXPECT_FALSE(QFile::exists(f.Path(QStringLiteral("tarvimo.ini")))); // no close query saved
    // The bar came once half a second had gone, moved on, and went with the run.
    ASSERT_GE(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LT(values.front(), values.back());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(status->currentMessage(), U("Кодирование закончено"));

    // The same input once no run is under way does reach the window: the test above could fail.
    PostUserInput(f);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Find<RadioGroup>("RGAction")->Item(1)->isChecked());
}

TEST_F(QtRun, AQuickRunShowsNoBarAndAFailedOneTakesItAway) {
    step = 0;
    bool everShown = false;
    duringRun = [&](int) { everShown = everShown || bar->isVisible(); };
    f.modals.Expect(ModalKind::Info, {true, {}});
    Run();
    EXPECT_FALSE(everShown);

    // A run whose input fails half-way; its output, there from the run before, is replaced.
    step = 100;
    everShown = false;
    duringRun = [&](int piece) {
        everShown = everShown || bar->isVisible();
        if (piece == 20)
            throw std::runtime_error("Read fault");
    };
    f.modals.Expect(ModalKind::Confirm, {true, {}});
    f.modals.Expect(ModalKind::Exception, {true, {}});
    Run();
    EXPECT_TRUE(f.modals.Done());
    EXPECT_TRUE(everShown);
    EXPECT_FALSE(bar->isVisible());
}

// A kill or a session's end during a run closes the window once the run has ended.
TEST_F(QtRun, ACloseTheSystemAsksForDuringTheRunComesAfterIt) {
    bool visibleAfterAsking = false;
    duringRun = [&](int piece) {
        if (piece == 10) {
            f.Window().RequestClose();
            QCoreApplication::processEvents();
            visibleAfterAsking = f.Window().isVisible();
        }
    };
    f.modals.Expect(ModalKind::Info, {true, {}});
    Run();
    EXPECT_TRUE(visibleAfterAsking);
    EXPECT_FALSE(QFile::exists(f.Path(QStringLiteral("tarvimo.ini"))));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.Window().isVisible());
    EXPECT_TRUE(QFile::exists(f.Path(QStringLiteral("tarvimo.ini"))));
}

TEST(QtLauncherEntry, TheSignalNamesTheDesktopEntryAndItsProgress) {
    const QDBusMessage m = LauncherUpdate(0.25, true);
    EXPECT_EQ(m.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(m.interface(), QStringLiteral("com.canonical.Unity.LauncherEntry"));
    EXPECT_EQ(m.member(), QStringLiteral("Update"));
    ASSERT_EQ(m.arguments().size(), 2);
    EXPECT_EQ(m.arguments()[0].toString(), QStringLiteral("application://tarvimo.desktop"));
    const QVariantMap props = m.arguments()[1].toMap();
    EXPECT_DOUBLE_EQ(props.value(QStringLiteral("progress")).toDouble(), 0.25);
    EXPECT_TRUE(props.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_FALSE(
        LauncherUpdate(1.5, false).arguments()[1].toMap().value(QStringLiteral("progress-visible")).toBool());
    EXPECT_DOUBLE_EQ(
        LauncherUpdate(1.5, false).arguments()[1].toMap().value(QStringLiteral("progress")).toDouble(), 1.0);
}

TEST(QtRunPump, UserInputIsTheMouseTheKeyboardAndDropsOnly) {
    EXPECT_TRUE(IsUserInput(QEvent(QEvent::MouseButtonPress)));
    EXPECT_TRUE(IsUserInput(QEvent(QEvent::KeyPress)));
    EXPECT_TRUE(IsUserInput(QEvent(QEvent::Drop)));
    EXPECT_FALSE(IsUserInput(QEvent(QEvent::Paint)));
    EXPECT_FALSE(IsUserInput(QEvent(QEvent::Timer)));
    EXPECT_FALSE(IsUserInput(QEvent(QEvent::Close)));
    EXPECT_FALSE(IsUserInput(QEvent(QEvent::Move)));
}

} // namespace
} // namespace tarvimo::qt::test
