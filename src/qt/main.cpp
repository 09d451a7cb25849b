// The Linux window program: start-up, then the message loop until the main window closes.
#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "AboutBox.h"
#include "MainWindow.h"
#include "Resources.h"
#include "Translation.h"

namespace {

[[nodiscard]] bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt would abort with a long complaint; the user needs one line and the way out.
[[nodiscard]] bool DisplayAvailable() {
    return HasEnv("QT_QPA_PLATFORM") || HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs(
            "tarvimo: no graphical display found; use tarvimo-cli to convert files from the command line\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tarvimo::ApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(tarvimo::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("tarvimo"));
    QApplication::setWindowIcon(QIcon(tarvimo::qt::ProgramIcon()));

    // The stock dialog buttons in Russian, as the rest of the window.
    QTranslator stock;
    (void)tarvimo::qt::InstallStockTranslation(stock);

    tarvimo::qt::MainWindow window;
    tarvimo::qt::AboutBox about(&window);
    window.SetAboutBox(&about);
    window.Centre();
    window.show();
    return QApplication::exec();
}
