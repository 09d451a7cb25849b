/*
 * Splits the settings text into lines, each kept apart from its line end, so that joining the
 * pairs in order gives back the bytes that were read. Lookups walk that list afresh on each call:
 * they find the section's header, then parse the lines up to the next header, with no index to
 * keep in step. Writes edit, insert or append entries in the same list, and the disk is touched
 * only when the joined text is handed to the writer.
 */
#include "IniFile.h"

#include <charconv>
#include <cstddef>
#include <exception>
#include <utility>

#include "../platform/Platform.h"
#include "../support/Exceptions.h"

namespace tarvimo {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Text made up of blanks alone leaves first equal to last and gives an empty string.
std::string Trimmed(const std::string& s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlank(s[first])) {
        ++first;
    }
    while (last > first && IsBlank(s[last - 1])) {
        --last;
    }
    return s.substr(first, last - first);
}

// Unlike toupper, this does not depend on the locale and is defined for the negative char values
// that Cyrillic bytes may have.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

// The section named by a header line, or nothing when the line is no header.
std::optional<std::string> SectionOf(const std::string& line) {
    const std::string t = Trimmed(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    // In "[ FILES ] x" the bracket is at index 8, so the 7 characters after the opening one are
    // taken and trimmed to "FILES". Without a closing bracket the rest of the line is the name.
    const std::size_t close = t.find(']');
    return Trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

struct KeyLine {
    std::string key;
    std::string value;
};

std::optional<KeyLine> KeyOf(const std::string& line) {
    const std::string t = Trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    // The first '=' parts key from value, so "a=b=c" gives the key "a" and the value "b=c".
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
        return std::nullopt;
    }
    return KeyLine{Trimmed(t.substr(0, eq)), Trimmed(t.substr(eq + 1))};
}

constexpr const char* kLineEnd = "\r\n";

// Whether a line's end breaks the line: only the file's last line may lack one.
bool Ends(const std::string& end) {
    return !end.empty() && end.back() == '\n';
}

std::string OneLine(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

} // namespace

TIniFile::TIniFile(std::string fileName, Writer writer)
    : fileName_(std::move(fileName)), writer_(std::move(writer)) {
    // The default argument is an empty function, and calling one would throw
    // std::bad_function_call.
    if (!writer_) {
        writer_ = platform::ReplaceFileAtomically;
    }
    const auto text = platform::ReadSmallFile(fileName_);
    if (!text) {
        return;
    }
    // For "a=1\r\nb" the first turn has lf 4, next 5 and end 3, which stores "a=1" with "\r\n";
    // the second stores "b" with an empty end. Text ending in a line feed yields no extra empty
    // line.
    for (std::size_t start = 0; start < text->size();) {
        const std::size_t lf = text->find('\n', start);
        const std::size_t next = lf == std::string::npos ? text->size() : lf + 1;
        std::size_t end = lf == std::string::npos ? text->size() : lf;
        // The test against start keeps the look-back inside this line; an empty first line would
        // otherwise read before the text.
        if (end > start && (*text)[end - 1] == '\r') {
            --end;
        }
        lines_.push_back({text->substr(start, end - start), text->substr(end, next - end)});
        start = next;
    }
}

// A line after the last one: the last line's missing end is the file's, and passes to the new one.
void TIniFile::Append(std::string text) {
    std::string end = kLineEnd;
    // With no lines yet, the new one keeps CR LF, so a file built from nothing ends in a line end.
    if (!lines_.empty() && !Ends(lines_.back().end)) {
        end = std::exchange(lines_.back().end, kLineEnd);
    }
    lines_.push_back({std::move(text), std::move(end)});
}

std::optional<std::size_t> TIniFile::FindSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i].text);
        if (name && SameName(*name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

// The index of the next header, whatever its name, or the line count: one past the section's last
// line either way.
std::size_t TIniFile::SectionEnd(std::size_t header) const {
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (SectionOf(lines_[i].text)) {
            return i;
        }
    }
    return lines_.size();
}

// Only the first section of that name is searched; a key standing only in a later section of the
// same name is not found.
std::optional<std::size_t> TIniFile::FindKey(const std::string& section, const std::string& key) const {
    const auto header = FindSection(section);
    if (!header) {
        return std::nullopt;
    }
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto k = KeyOf(lines_[i].text);
        if (k && SameName(k->key, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const auto at = FindKey(section, key);
    if (!at) {
        return def;
    }
    // FindKey returns only lines that KeyOf accepts, so the optional holds a value. A key with
    // nothing after '=' gives "", not def.
    return KeyOf(lines_[*at].text)->value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const std::string text = ReadString(section, key, "");
    if (text.empty()) {
        return def;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over: "+5" reads as 5,
    // while "+-5" and a lone "+" keep it and give def.
    if (*first == '+' && text.size() > 1 && first[1] != '-') {
        ++first;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Trailing characters, as in "12x", leave ptr short of last; a number outside int's range sets
    // ec.
    if (ec != std::errc() || ptr != last || first == last) {
        return def;
    }
    return value;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    // The default travels as 1 or 0, so a value such as "true", which is no number, also gives
    // def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    std::string line = key + "=" + OneLine(value);
    if (const auto at = FindKey(section, key)) {
        Line& old = lines_[*at];
        old.text = std::move(line);
        // A last line without a line feed keeps its end as it was, so replacing it does not
        // lengthen the file by a line end.
        if (Ends(old.end)) {
            old.end = kLineEnd;
        }
        return;
    }
    const auto header = FindSection(section);
    if (!header) {
        Append("[" + section + "]");
        Append(std::move(line));
        return;
    }
    // After the section's last non-blank line, so blank lines that part sections stay between them.
    std::size_t insertAt = SectionEnd(*header);
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, insertAt
    // moves from 4 to 3. The bound stops it just below the header when the section holds only
    // blank lines.
    while (insertAt > *header + 1 && Trimmed(lines_[insertAt - 1].text).empty()) {
        --insertAt;
    }
    // Past the last line, only Append can hand a missing line end over to the new line.
    if (insertAt == lines_.size()) {
        Append(std::move(line));
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{std::move(line), kLineEnd});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line.text;
        text += line.end;
    }
    return text;
}

void TIniFile::UpdateFile() {
    try {
        // The list is left as it was when the writer fails, so the save can be tried again.
        writer_(fileName_, Text());
    } catch (const std::exception&) {
        throw EIniFileError("Unable to write to " + fileName_);
    }
}

} // namespace tarvimo
