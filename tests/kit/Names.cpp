/*
 * Keeps one table of file names, each written out by hand in its 1251, POSIX and UTF-16 forms, so
 * that conversions can be checked against fixed values. HostNames filters the table by host;
 * NativePath and Shown pass a text to the support conversions.
 */
#include "Names.h"

#include "support/Cp1251.h"

namespace tarvimo::kit {
namespace {

[[nodiscard]] std::vector<TestName> MakeTable() {
    using enum NameHost;
    // A character outside the code page is \x98, then its hex code point in braces: é gives
    // \x98{E9}. A byte that is not UTF-8 is carried as U+DC00 plus the byte, so 0xE9 gives
    // \x98{DCE9}. A real U+0098 stays a bare \x98 unless an escape would seem to follow, as before
    // {E9}, where it becomes \x98{98}. In these literals \x takes every hex digit after it, so a
    // letter a to f must not come right after one.
    return {
        {"ASCII", "plain name.bin", "plain name.bin", u"plain name.bin", Any, true},
        {"Cyrillic with yo", "\xA8\xEB\xEA\xE0 \xB8\xE6 \xD1\xEE\xEB\xED\xF6\xE5.bin", "Ёлка ёж Солнце.bin",
         u"Ёлка ёж Солнце.bin", Any, true},
        {"Ukrainian", "\xA5\xE0\xED\xEE\xEA \xBF\xE6\xE0\xEA \xBA\xB3.bin", "Ґанок їжак єі.bin",
         u"Ґанок їжак єі.bin", Any, true},
        {"U+0098 alone", "ctl\x98x.bin", "ctl\xC2\x98x.bin", u"ctl\u0098x.bin", Any, true},
        {"U+0098 then {41}", "ctl\x98{41}.bin", "ctl\xC2\x98{41}.bin", u"ctl\u0098{41}.bin", Any, true},
        {"Latin with accents", "caf\x98{E9} r\x98{E9}sum\x98{E9}.bin", "café résumé.bin", u"café résumé.bin",
         Any, false},
        {"Kazakh", "\x98{49A}\xE0\xE7\xE0\x98{49B} \x98{4D9}\xEB\xB3\xEF\xE1\xE8\xB3.bin",
         "Қазақ әліпбиі.bin", u"Қазақ әліпбиі.bin", Any, false},
        {"Japanese", "\x98{65E5}\x98{672C}\x98{8A9E}\x98{306E}\x98{30D5}\x98{30A1}\x98{30A4}\x98{30EB}.bin",
         "日本語のファイル.bin", u"日本語のファイル.bin", Any, false},
        {"Chinese", "\x98{4E2D}\x98{56FD}.bin", "中国.bin", u"中国.bin", Any, false},
        {"emoji beyond the BMP", "emoji \x98{1F600} \x98{1F680}.bin", "emoji 😀 🚀.bin", u"emoji 😀 🚀.bin", Any,
         false},
        {"U+0098 then an escape's look", "ctl\x98{98}{E9}.bin", "ctl\xC2\x98{E9}.bin", u"ctl\u0098{E9}.bin",
         Any, false},
        {"Latin-1 bytes", "caf\x98{DCE9} r\x98{DCE9}sum\x98{DCE9}.bin", "caf\xE9 r\xE9sum\xE9.bin",
         u"caf\xDCE9 r\xDCE9sum\xDCE9.bin", Posix, false},
        {"Windows-1251 bytes", "\x98{DCCF}\x98{DCF0}\x98{DCE8}\x98{DCE2}\x98{DCE5}\x98{DCF2}.bin",
         "\xCF\xF0\xE8\xE2\xE5\xF2.bin", u"\xDCCF\xDCF0\xDCE8\xDCE2\xDCE5\xDCF2.bin", Posix, false},
        {"lone surrogate", "lone \x98{D800}.bin", "", u"lone \xD800.bin", Windows, false},
    };
}

} // namespace

const std::vector<TestName>& NameTable() {
    static const std::vector<TestName> table = MakeTable();
    return table;
}

std::vector<TestName> HostNames() {
#ifdef _WIN32
    constexpr NameHost kHost = NameHost::Windows;
#else
    constexpr NameHost kHost = NameHost::Posix;
#endif
    std::vector<TestName> out;
    for (const TestName& n : NameTable())
        if (n.host == NameHost::Any || n.host == kHost)
            out.push_back(n);
    return out;
}

std::filesystem::path NativePath(const std::string& text) {
#ifdef _WIN32
    // wchar_t has 16 bits here, so the units copy one to one, a lone surrogate too.
    const std::u16string u = Utf16From1251(text);
    return std::filesystem::path(std::wstring(u.begin(), u.end()));
#else
    return std::filesystem::path(NameBytesFrom1251(text).value_or(std::string()));
#endif
}

std::string Shown(const std::string& text) {
    return Utf8From1251(text);
}

} // namespace tarvimo::kit
