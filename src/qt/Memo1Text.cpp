/*
 * Holds a fixed block of Russian help text as a compile-time table and hands it out by reference,
 * so nothing is built, copied or converted at run time. Each entry is a view over a string
 * literal, and adjacent literals with no comma between them join into one entry, so the commas
 * alone decide where a line ends. A forgotten comma still compiles: two lines merge, the later
 * ones move up by one and the last entry becomes an empty view. One entry too many is a compile
 * error. The numbers in the side comments count from 1, so the line marked 39 is at index 38.
 */
#include "Memo1Text.h"

namespace tarvimo::qt {
namespace {

// The help text of the settings page, in Windows-1251 bytes. Trailing blanks belong to the
// lines; the UTF-8 comment beside each line is for the reader only.
constexpr std::array<std::string_view, Memo1LineCount> kLines = {
    "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEF\xEE\xE7\xE2\xEE\xEB\xFF\xE5\xF2 "
    "\xEA\xEE\xED\xE2\xE5\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xF4\xE0\xE9\xEB\xFB", // 1: Программа позволяет
                                                                                     // конвертировать файлы
    "\xE2 \xF4\xEE\xF0\xEC\xE0\xF2 (\xE8 \xEE\xE1\xF0\xE0\xF2\xED\xEE) MIME \xE8 UU.", // 2: в формат (и
                                                                                       // обратно) MIME и UU.
    "====================", // 3: ====================
    "",                     // 4:
    "\xC2 \xEF\xF0\xEE\xF6\xE5\xF1\xF1\xE5 "
    "\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF/\xE4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF", // 5:
                                                                                                         // В
                                                                                                         // процессе
                                                                                                         // кодирования/декодирования
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEC\xEE\xE6\xE5\xF2 \"\xE2\xE5\xF1\xF2\xE8 "
    "\xE8\xF1\xF2\xEE\xF0\xE8\xFE\" \xE2\xF1\xE5\xF5 \xEF\xF0\xEE\xF6\xE5\xF1\xF1\xEE\xE2, ", // 6: программа
                                                                                              // может "вести
                                                                                              // историю" всех
                                                                                              // процессов,
    "\xE5\xF1\xEB\xE8 \"\xE2\xEA\xEB\xFE\xF7\xE5\xED\" \xF1\xEE\xEE\xF2\xE2. \xD1heckBox \xED\xE0 "
    "\xE7\xE0\xEA\xEB\xE0\xE4\xEA\xE5 ", // 7: если "включен" соотв. СheckBox на закладке
    "\"\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0\".", // 8: "Настройка".
    "\"\xC8\xF1\xF2\xEE\xF0\xE8\xFF\" \xF1\xEE\xF5\xF0\xE0\xED\xFF\xE5\xF2\xF1\xFF \xE2 "
    "\xF2\xE5\xEA\xF1\xF2\xEE\xE2\xEE\xEC (ASCII) \xF4\xE0\xE9\xEB\xE5 :", // 9: "История" сохраняется в
                                                                           // текстовом (ASCII) файле :
    "~History.~~~. \xDD\xF2\xEE\xF2 \xF4\xE0\xE9\xEB \xF0\xE0\xE7\xEC\xE5\xF9\xE0\xE5\xF2\xF1\xFF \xE2 "
    "\xF2\xEE\xEC \xE6\xE5 ", // 10: ~History.~~~. Этот файл размещается в том же
    "\xEA\xE0\xF2\xE0\xEB\xEE\xE3\xE5, \xF7\xF2\xEE \xE8 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0.", // 11:
                                                                                                 // каталоге,
                                                                                                 // что и
                                                                                                 // программа.
    "",                            // 12:
    "---------------------------", // 13: ---------------------------
    "",                            // 14:
    "\xC2 \xEF\xF0\xEE\xF6\xE5\xF1\xF1\xE5 "
    "\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF/\xE4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF", // 15:
                                                                                                         // В
                                                                                                         // процессе
                                                                                                         // кодирования/декодирования
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEC\xEE\xE6\xE5\xF2 \xF1\xEE\xE7\xE4\xE0\xE2\xE0\xF2\xFC "
    "\xF4\xE0\xE9\xEB \xF1 ", // 16: программа может создавать файл с
    "\xF1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE9 "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE5\xE9 \xE4\xEB\xFF \xEA\xE0\xE6\xE4\xEE\xE3\xEE", // 17:
                                                                                              // сопроводительной
                                                                                              // информацией
                                                                                              // для каждого
    "\xEF\xF0\xEE\xF6\xE5\xF1\xF1\xE0,  \xE5\xF1\xEB\xE8 \"\xE2\xEA\xEB\xFE\xF7\xE5\xED\" "
    "\xF1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xFE\xF9\xE8\xE9 ", // 18: процесса,  если "включен"
                                                                     // соответствующий
    "\xD1heckBox \xED\xE0 \xE7\xE0\xEA\xEB\xE0\xE4\xEA\xE5 \"\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0\".", // 19:
                                                                                                       // СheckBox
                                                                                                       // на
                                                                                                       // закладке
                                                                                                       // "Настройка".
    "\"\xD1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xE0\xFF "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF\" \xF1\xEE\xF5\xF0\xE0\xED\xFF\xE5\xF2\xF1\xFF \xE2 ", // 20:
                                                                                                     // "Сопроводительная
                                                                                                     // информация"
                                                                                                     // сохраняется
                                                                                                     // в
    "\xF2\xE5\xEA\xF1\xF2\xEE\xE2\xEE\xEC (ASCII) \xF4\xE0\xE9\xEB\xE5 , \xEA\xEE\xF2\xEE\xF0\xFB\xE9  "
    "\xF0\xE0\xE7\xEC\xE5\xF9\xE0\xE5\xF2\xF1\xFF \xE2 ", // 21: текстовом (ASCII) файле , который размещается
                                                          // в
    "\xE7\xE0\xE2\xE8\xF1\xE8\xEC\xEE\xF1\xF2\xE8 \xEE\xF2 \xF1\xEE\xF1\xF2\xEE\xFF\xED\xE8\xFF Checkbox ", // 22: зависимости от состояния Checkbox
    "(\"\xD0\xE0\xE7\xEC\xE5\xF9\xE0\xF2\xFC \xE2 \xEC\xE5\xF1\xF2\xEE\xEF\xEE\xEB\xEE\xE6\xE5\xED\xE8\xE8 "
    "\xE2\xFB\xF5\xEE\xE4\xED\xEE\xE3\xEE \xF4\xE0\xE9\xEB\xE0\").", // 23: ("Размещать в местоположении
                                                                     // выходного файла").
    "\xC5\xF1\xEB\xE8 \xF1\xEE\xF1\xF2\xEE\xFF\xED\xE8\xE5 \"\xE2\xEA\xEB\xFE\xF7\xE5\xED\xEE\", ", // 24:
                                                                                                    // Если
                                                                                                    // состояние
                                                                                                    // "включено",
    "\xF2\xEE \xF4\xE0\xE9\xEB \xF1 \xF1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE9 "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE5\xE9 ", // 25: то файл с сопроводительной информацией
    "\xE1\xF3\xE4\xE5\xF2 \xF0\xE0\xE7\xEC\xE5\xF9\xE5\xED \xE2 \xF2\xEE\xEC \xE6\xE5 "
    "\xEA\xE0\xF2\xE0\xEB\xEE\xE3\xE5, \xF7\xF2\xEE \xE8 \xE2\xFB\xF5\xEE\xE4\xED\xEE\xE9 ", // 26: будет
                                                                                             // размещен в том
                                                                                             // же каталоге,
                                                                                             // что и выходной
    "\xF4\xE0\xE9\xEB.", // 27: файл.
    "\xC5\xF1\xEB\xE8 \xF1\xEE\xF1\xF2\xEE\xFF\xED\xE8\xE5 \"\xE2\xFB\xEA\xEB\xFE\xF7\xE5\xED\xEE\", "
    "\xF2\xEE \xF4\xE0\xE9\xEB \xF1 ", // 28: Если состояние "выключено", то файл с
    "\xF1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE9 "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE5\xE9 \xF0\xE0\xE7\xEC\xE5\xF9\xE0\xE5\xF2\xF1\xFF \xE2 "
    "\xF2\xEE\xEC ", // 29: сопроводительной информацией размещается в том
    "\xE6\xE5 ",                                                                                 // 30: же
    "\xEA\xE0\xF2\xE0\xEB\xEE\xE3\xE5, \xF7\xF2\xEE \xE8 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0.", // 31:
                                                                                                 // каталоге,
                                                                                                 // что и
                                                                                                 // программа.
    "\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 \xF1 \xF1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE9 "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE5\xE9 ", // 32: Имя файла с сопроводительной информацией
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE2\xFB\xF7\xE8\xF1\xEB\xFF\xE5\xF2 "
    "\xF1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xEC \xEE\xE1\xF0\xE0\xE7\xEE\xEC. ", // 33: программа вычисляет
                                                                           // следующим образом.
    "\xCA \xE8\xEC\xE5\xED\xE8 \xE2\xFB\xF5\xEE\xE4\xED\xEE\xE3\xEE \xF4\xE0\xE9\xEB\xE0 "
    "\xEF\xF0\xE8\xE1\xE0\xE2\xEB\xFF\xE5\xF2\xF1\xFF \xF0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xE5", // 34: К
                                                                                                 // имени
                                                                                                 // выходного
                                                                                                 // файла
                                                                                                 // прибавляется
                                                                                                 // расширение
    "\".~~~\"", // 35: ".~~~"
    "",         // 36:
    "\xD2\xEE \xE5\xF1\xF2\xFC, \xE5\xF1\xEB\xE8 \xE8\xEC\xFF \xE2\xFB\xF5\xEE\xE4\xED\xEE\xE3\xEE "
    "\xF4\xE0\xE9\xEB\xE0 : MyFile.txt, \xF2\xEE \xE8\xEC\xFF ", // 37: То есть, если имя выходного файла :
                                                                 // MyFile.txt, то имя
    "\xF4\xE0\xE9\xEB\xE0 \xF1 \xF1\xEE\xEF\xF0\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE9 "
    "\xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE5\xE9 \xE1\xF3\xE4\xE5\xF2 ", // 38: файла с сопроводительной
                                                                          // информацией будет
    "MyFile.txt.~~~",    // 39: MyFile.txt.~~~
    "",                  // 40:
    "*****************", // 41: *****************
    "",                  // 42:
    "\xC5\xF1\xEB\xE8 \xE8\xEC\xFF \xE2\xFB\xF5\xEE\xE4\xED\xEE\xE3\xEE \xF4\xE0\xE9\xEB\xE0 \xED\xE5 "
    "\xE7\xE0\xE4\xE0\xED\xEE , ", // 43: Если имя выходного файла не задано ,
    "\xF2\xEE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \"\xE2\xFB\xF7\xE8\xF1\xEB\xE8\xF2\" \xE5\xE3\xEE", // 44:
                                                                                                       // то
                                                                                                       // программа
                                                                                                       // "вычислит"
                                                                                                       // его
    "\xF1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xEC \xEE\xE1\xF0\xE0\xE7\xEE\xEC.", // 45: следующим образом.
    "\xCA \xE8\xEC\xE5\xED\xE8 \xE2\xF5\xEE\xE4\xED\xEE\xE3\xEE \xF4\xE0\xE9\xEB\xE0 ", // 46: К имени
                                                                                        // входного файла
    "\xEF\xF0\xE8\xE1\xE0\xE2\xEB\xFF\xE5\xF2\xF1\xFF \xF0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xE5   \".!\"", // 47: прибавляется расширение   ".!"
    "", // 48:
};

} // namespace

const std::array<std::string_view, Memo1LineCount>& Memo1Lines() {
    // When editing the table, remember that a \x escape takes in every hexadecimal digit that
    // follows it. In "\xD1heckBox" the escape ends by itself because h is no such digit, but a
    // digit or a letter from a to f straight after the escape would be swallowed into it. Closing
    // the literal and opening a new one ends the escape, and the two parts still form one line.
    // The escapes also keep the bytes independent of the encoding the source file is saved in.
    return kLines;
}

} // namespace tarvimo::qt
