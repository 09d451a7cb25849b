#pragma once
#include <QTranslator>

namespace tarvimo::qt {

// Installs Qt's own Russian texts (stock buttons of message boxes and file dialogs) when the
// machine has them; false when it has not, and the stock texts stay English.
bool InstallStockTranslation(QTranslator& translator);

} // namespace tarvimo::qt
