// Renders the window's two pages and the About box into PNG files for the documentation.
// Usage: tarvimo_qt_screenshots <output dir> <scratch dir for the settings>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "../AboutBox.h"
#include "../MainWindow.h"
#include "../Translation.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    const bool ok = widget.grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tarvimo_qt_screenshots <output dir> <scratch dir>\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QTranslator stock;
    (void)tarvimo::qt::InstallStockTranslation(stock);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    tarvimo::FormEnvironment env;
    env.programDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString() + "/";
    tarvimo::qt::MainWindow window(env);
    tarvimo::qt::AboutBox about(&window);
    window.SetAboutBox(&about);
    window.Centre();
    window.show();

    int failures = 0;
    QTimer::singleShot(500, [&] {
        failures += Save(window, out.filePath(QStringLiteral("qt-process.png"))) ? 0 : 1;
        window.ShowPage(1);
        failures += Save(window, out.filePath(QStringLiteral("qt-settings.png"))) ? 0 : 1;
        window.ShowPage(0);
        about.show();
        QTimer::singleShot(300, [&] {
            failures += Save(about, out.filePath(QStringLiteral("qt-about.png"))) ? 0 : 1;
            about.hide();
            window.hide();
            QApplication::quit();
        });
    });
    QApplication::exec();
    return failures == 0 ? 0 : 1;
}
