#pragma once
// One table of file names for every suite: names the code page holds and names it does not,
// each with the program's 1251 text of it (what the settings, the info file and the history
// hold), so every way a name travels is checked against the same bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvimo::kit {

enum class NameHost {
    Any,     // a name every file system here holds
    Posix,   // bytes that are not UTF-8: a POSIX name only
    Windows, // a lone UTF-16 surrogate: a Windows name only, which Wine cannot store
};

struct TestName {
    std::string_view label; // for test output
    std::string text;       // the program's 1251 text of the name
    std::string bytes;      // its POSIX name (UTF-8 where it is text); empty for none
    std::u16string utf16;   // its Windows name
    NameHost host = NameHost::Any;
    bool in1251 = false; // the code page holds it: its text is today's bytes, no escape
};

// Every name of the table, whatever the host.
[[nodiscard]] const std::vector<TestName>& NameTable();
// The names this host's file names can be (Any, and Posix or Windows).
[[nodiscard]] std::vector<TestName> HostNames();
// The native path of a 1251 text: bytes on POSIX, UTF-16 on Windows. On POSIX a text that no
// byte string gives (a lone surrogate other than a carried byte) has no path: empty.
[[nodiscard]] std::filesystem::path NativePath(const std::string& text);
// The native name (POSIX bytes, or UTF-16 as UTF-8 for output) for a test's message.
[[nodiscard]] std::string Shown(const std::string& text);

} // namespace tarvimo::kit
