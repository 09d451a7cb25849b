#include "Resources.h"

#include <QtGlobal>

// Resources in a static library are registered by hand: nothing else pulls their object in.
static void RegisterTarvimoResources() {
    Q_INIT_RESOURCE(tarvimo);
}

namespace tarvimo::qt {

QPixmap ProgramIcon() {
    static const bool registered = (RegisterTarvimoResources(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/tarvimo.png"));
}

} // namespace tarvimo::qt
