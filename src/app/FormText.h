#pragma once
// Every text the window's logic shows, writes or logs, as Windows-1251 bytes. The Russian
// reading of each is in the comment above it.
#include <string>
#include <string_view>

namespace tarvimo::FormText {

// Готово !
inline constexpr std::string_view Done = "\xC3\xEE\xF2\xEE\xE2\xEE !"; // 8 bytes
// Одинаковые имена файлов
inline constexpr std::string_view SameNames =
    "\xCE\xE4\xE8\xED\xE0\xEA\xEE\xE2\xFB\xE5 \xE8\xEC\xE5\xED\xE0 \xF4\xE0\xE9\xEB\xEE\xE2"; // 23 bytes
// Файл = "
inline constexpr std::string_view MissingBefore = "\xD4\xE0\xE9\xEB = \""; // 8 bytes
// " не найден !
inline constexpr std::string_view MissingAfter = "\" \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED !"; // 13 bytes
// Файл : "
inline constexpr std::string_view OverwriteBefore = "\xD4\xE0\xE9\xEB : \""; // 8 bytes
// " существует. Перезаписать ?
inline constexpr std::string_view
    OverwriteAfter = "\" \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2. "
                     "\xCF\xE5\xF0\xE5\xE7\xE0\xEF\xE8\xF1\xE0\xF2\xFC ?"; // 28 bytes
// Кодирование
inline constexpr std::string_view Encoding = "\xCA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5"; // 11 bytes
// Кодирование закончено
inline constexpr std::string_view EncodingDone =
    "\xCA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xE7\xE0\xEA\xEE\xED\xF7\xE5\xED\xEE"; // 21 bytes
// Декодирование
inline constexpr std::string_view Decoding =
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5"; // 13 bytes
// Декодирование закончено
inline constexpr std::string_view DecodingDone =
    "\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xE7\xE0\xEA\xEE\xED\xF7\xE5\xED\xEE"; // 23 bytes
// Дата :
inline constexpr std::string_view DateLabel = "\xC4\xE0\xF2\xE0 : "; // 7 bytes
// Исходный Файл :
inline constexpr std::string_view InputLabel =
    "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE9 \xD4\xE0\xE9\xEB : "; // 16 bytes
// DOS-имя :
inline constexpr std::string_view DosNameLabel = "DOS-\xE8\xEC\xFF : "; // 10 bytes
// Выходной Файл :
inline constexpr std::string_view OutputLabel =
    "\xC2\xFB\xF5\xEE\xE4\xED\xEE\xE9 \xD4\xE0\xE9\xEB : "; // 16 bytes
// Информационный Файл :
inline constexpr std::string_view InfoFileLabel =
    "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xEE\xED\xED\xFB\xE9 \xD4\xE0\xE9\xEB : "; // 22 bytes
// Действие : КОДИРОВАНИЕ
inline constexpr std::string_view ActionEncode =
    "\xC4\xE5\xE9\xF1\xF2\xE2\xE8\xE5 : \xCA\xCE\xC4\xC8\xD0\xCE\xC2\xC0\xCD\xC8\xC5"; // 22 bytes
// Действие : ДЕКОДИРОВАНИЕ
inline constexpr std::string_view ActionDecode =
    "\xC4\xE5\xE9\xF1\xF2\xE2\xE8\xE5 : \xC4\xC5\xCA\xCE\xC4\xC8\xD0\xCE\xC2\xC0\xCD\xC8\xC5"; // 24 bytes
// Метод : UU
inline constexpr std::string_view MethodUU = "\xCC\xE5\xF2\xEE\xE4 : UU"; // 10 bytes
// Метод : MIME
inline constexpr std::string_view MethodMime = "\xCC\xE5\xF2\xEE\xE4 : MIME"; // 12 bytes
// ....................................
inline constexpr std::string_view RecordEnd = "...................................."; // 36 bytes
// Файл "истории" создан :
inline constexpr std::string_view HistoryCreated =
    "\xD4\xE0\xE9\xEB \"\xE8\xF1\xF2\xEE\xF0\xE8\xE8\" \xF1\xEE\xE7\xE4\xE0\xED : "; // 24 bytes
// =======================
inline constexpr std::string_view HistoryRule = "======================="; // 23 bytes

// Файл = "<name>" не найден !
[[nodiscard]] inline std::string InputMissing(const std::string& name) {
    return std::string(MissingBefore) + name + std::string(MissingAfter);
}
// Файл : "<name>" существует. Перезаписать ?
[[nodiscard]] inline std::string OverwriteQuestion(const std::string& name) {
    return std::string(OverwriteBefore) + name + std::string(OverwriteAfter);
}

} // namespace tarvimo::FormText
