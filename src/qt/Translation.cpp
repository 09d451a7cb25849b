/*
 * Looks up Qt's Russian qtbase catalogue in Qt's own translations directory and registers it with
 * the running application.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace tarvimo::qt {

bool InstallStockTranslation(QTranslator& translator) {
    if (!translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application keeps this pointer, so the caller's translator must outlive every use of its
    // texts.
    return QCoreApplication::installTranslator(&translator);
}

} // namespace tarvimo::qt
