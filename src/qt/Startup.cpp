#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <climits>
#include <cstring>
#include <unistd.h>

#include "Resources.h"
#include "Text.h"
#include "app/FormDescription.h"
#include "support/Cp1251.h"

namespace tarvimo::qt {

void ConfigureApplication() {
    // No display name: the platform would append it to every window title ("Confirm — Tarvimo"),
    // and each window carries exactly its own caption.
    QApplication::setApplicationName(FromDescription(tarvimo::form::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("tarvimo"));
    QApplication::setWindowIcon(ProgramIcons());
}

std::optional<std::string> HandedFile(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) {
        return std::nullopt;
    }
    std::string bytes = argv[1];
    // A drop names the file from the root; a name typed in a terminal is relative to it.
    if (!bytes.empty() && bytes.front() != '/') {
        std::string cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), cwd.size()) != nullptr) {
            cwd.resize(std::strlen(cwd.c_str()));
            bytes = cwd + (cwd.back() == '/' ? "" : "/") + bytes;
        }
    }
    return Cp1251FromUtf8(bytes);
}

} // namespace tarvimo::qt
