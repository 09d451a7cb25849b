// Renders the window's two pages, the About box and a run under way into PNG files for the
// documentation; with a suffix (the screen's scale, "-192") the pages and the box only, each
// file name ending in it.
// Usage: tarvimo_qt_screenshots <output dir> <scratch dir for the settings> [suffix]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <functional>
#include <memory>

#include "../AboutBox.h"
#include "../MainWindow.h"
#include "../Translation.h"
#include "platform/Platform.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    const bool ok = widget.grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The run's input: a file read as if from a slow stick, each read a tenth of a second on the
// run's clock, with a look at the window half-way.
class SlowFile final : public tarvimo::TStream {
public:
    SlowFile(std::unique_ptr<tarvimo::TStream> file, std::int64_t& clock, std::function<void()> halfWay)
        : file_(std::move(file)), clock_(clock), halfWay_(std::move(halfWay)) {}
    [[nodiscard]] std::int64_t Position() override { return file_->Position(); }
    void SetPosition(std::int64_t pos) override { file_->SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return file_->Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override {
        clock_ += 100;
        if (halfWay_ && file_->Position() * 2 >= file_->Size()) {
            halfWay_();
            halfWay_ = nullptr;
        }
        return file_->Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override { return file_->Write(buffer, count); }

private:
    std::unique_ptr<tarvimo::TStream> file_;
    std::int64_t& clock_;
    std::function<void()> halfWay_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: tarvimo_qt_screenshots <output dir> <scratch dir> [suffix]\n", stderr);
        return 2;
    }
    const QString suffix = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto shot = [&suffix](const char* name) { return QString::fromLatin1(name) + suffix + ".png"; };
    QApplication app(argc, argv);
    QTranslator stock;
    (void)tarvimo::qt::InstallStockTranslation(stock);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    tarvimo::FormEnvironment env;
    const QDir scratch(QString::fromLocal8Bit(argv[2]));
    env.programDir = scratch.absolutePath().toStdString() + "/";
    int failures = 0;
    std::int64_t runClock = 0;
    tarvimo::qt::MainWindow* shown = nullptr;
    env.clock = [&runClock] { return runClock; };
    env.openInput = [&](const std::string& path) -> std::unique_ptr<tarvimo::TStream> {
        return std::make_unique<SlowFile>(tarvimo::platform::OpenFileRead(path), runClock, [&] {
            failures += Save(*shown, out.filePath(QStringLiteral("qt-progress.png"))) ? 0 : 1;
        });
    };
    tarvimo::qt::MainWindow window(env);
    shown = &window;
    tarvimo::qt::AboutBox about(&window);
    window.SetAboutBox(&about);
    window.Centre();
    window.show();

    QTimer::singleShot(500, [&] {
        failures += Save(window, out.filePath(shot("qt-process"))) ? 0 : 1;
        window.ShowPage(1);
        failures += Save(window, out.filePath(shot("qt-settings"))) ? 0 : 1;
        window.ShowPage(0);
        about.show();
        QTimer::singleShot(300, [&] {
            failures += Save(about, out.filePath(shot("qt-about"))) ? 0 : 1;
            about.hide();
            if (!suffix.isEmpty()) {
                QApplication::quit();
                return;
            }
            // A run of 8 MiB, pictured half-way; its closing box is answered here.
            QFile input(scratch.filePath(QString::fromUtf8("архив фотографий.zip")));
            if (!input.open(QIODevice::WriteOnly) || input.write(QByteArray(8 << 20, 'x')) != (8 << 20)) {
                ++failures;
            }
            input.close();
            window.SetModalHook([](const tarvimo::qt::ModalRequest&) {
                return tarvimo::qt::ModalAnswer{true, {}};
            });
            window.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(input.fileName());
            window.findChild<QLineEdit*>(QStringLiteral("Edit2"))
                ->setText(scratch.filePath(QStringLiteral("archive.txt")));
            window.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            window.hide();
            QApplication::quit();
        });
    });
    QApplication::exec();
    return failures == 0 ? 0 : 1;
}
