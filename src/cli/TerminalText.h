#pragma once
// Names from outside (a text's attachment names, the user's own paths) as they may be shown on a
// terminal: every control character written as an escape, so that no name can move the cursor,
// retitle the window, ring the bell or overwrite the line before it.
#include <string>
#include <string_view>

namespace tarvimo::cli {

// text: 1251, escapes and carried name bytes included (Cp1251.h). C0 controls and DEL become
// \a \b \t \n \v \f \r \e or \xNN; C1 controls (U+0080..U+009F) become \u00NN, and a name byte
// that is not UTF-8 becomes \xNN when it is a C1 control in an 8-bit terminal (0x80..0x9F).
// Everything else is left as it is, a backslash and other name bytes included.
[[nodiscard]] std::string Shown(std::string_view text);

} // namespace tarvimo::cli
