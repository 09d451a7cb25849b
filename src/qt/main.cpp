// The Linux window program: start-up, then the message loop until the main window closes.
#include <QApplication>
#include <QSocketNotifier>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AboutBox.h"
#include "MainWindow.h"
#include "Startup.h"
#include "Translation.h"
#include "platform/CloseRequests.h"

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
    const auto handed = tarvimo::qt::HandedFile(argc, argv); // once Qt has taken its own options
    // A session's end or a `kill` closes the window as the user would: the settings are saved.
    // Watched from the start, so that a request made while the window is being built waits.
    const int closeRequests = tarvimo::platform::WatchCloseRequests();
    tarvimo::qt::ConfigureApplication();

    // The stock dialog buttons in Russian, as the rest of the window.
    QTranslator stock;
    (void)tarvimo::qt::InstallStockTranslation(stock);

    tarvimo::qt::MainWindow window;
    tarvimo::qt::AboutBox about(&window);
    window.SetAboutBox(&about);
    window.Centre();
    window.show();
    if (handed) {
        window.OpenHandedFile(*handed);
    }
    std::unique_ptr<QSocketNotifier> closeNotifier;
    if (closeRequests >= 0) {
        closeNotifier = std::make_unique<QSocketNotifier>(closeRequests, QSocketNotifier::Read);
        QObject::connect(closeNotifier.get(), &QSocketNotifier::activated, &window, [&window, closeRequests] {
            tarvimo::platform::DrainCloseRequests(closeRequests);
            window.RequestClose();
        });
    }
    return QApplication::exec();
}
