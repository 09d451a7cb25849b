#include "Startup.h"

#include <QApplication>
#include <QIcon>

#include "Resources.h"
#include "Text.h"
#include "app/FormDescription.h"

namespace tarvimo::qt {

void ConfigureApplication() {
    // No display name: the platform would append it to every window title ("Confirm — Tarvimo"),
    // and each window carries exactly its own caption.
    QApplication::setApplicationName(FromDescription(tarvimo::form::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("tarvimo"));
    QApplication::setWindowIcon(ProgramIcons());
}

} // namespace tarvimo::qt
