// The settings store: a file of any bytes is loaded, the program's nine keys are written with
// values taken from the input, the file is saved and loaded again. Every key the program wrote
// reads back as written (less the line ends a one-line value cannot hold, and the blanks and
// tabs at its ends, which reading drops), every other key reads as it did before the save,
// saving what was loaded changes no byte, every line the program does not write keeps its
// bytes and its line end (a last line without one gains CR LF only when lines come after it),
// and a file that ended without a line end still does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../src/app/IniFile.h"
#include "kit/TempDir.h"

namespace {

using tarvimo::TIniFile;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_ini: %s\n", what);
    std::abort();
}

struct Key {
    const char* section;
    const char* name;
    bool number;
};
constexpr Key kProgramKeys[] = {
    {"FILES", "NameFileIn", false}, {"FILES", "NameFileOut", false}, {"DIR", "NameDirIn", false},
    {"DIR", "NameDirOut", false},   {"ANY", "Action", true},         {"ANY", "Method", true},
    {"ANY", "History", true},       {"ANY", "Info", true},           {"ANY", "DirInfo", true},
};

// In the kit's temporary directory, removed at exit (fuzz/run.sh puts it on a RAM disk).
const std::string& ScratchPath()
{
    static const tarvimo::kit::TempDir dir;
    static const std::string path = dir / "fuzz.ini";
    return path;
}

// A store loaded from these bytes, whose saves land in *saved instead of on disk.
TIniFile Load(std::string_view bytes, std::string* saved)
{
    {
        std::ofstream f(ScratchPath(), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return TIniFile(ScratchPath(), [saved](const std::string&, const std::string& text) { *saved = text; });
}

std::string Trim(std::string_view s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && (s[first] == ' ' || s[first] == '\t'))
        ++first;
    while (last > first && (s[last - 1] == ' ' || s[last - 1] == '\t'))
        --last;
    return std::string(s.substr(first, last - first));
}

// Names that the file seems to hold: enough to ask the store about, whatever it makes of them.
std::vector<std::pair<std::string, std::string>> NamesIn(std::string_view bytes)
{
    std::set<std::string> sections{""};
    std::set<std::string> keys;
    std::size_t start = 0;
    while (start < bytes.size() && sections.size() < 12 && keys.size() < 12) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string line = Trim(bytes.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line = Trim(std::string_view(line).substr(0, line.size() - 1));
        if (!line.empty() && line.front() == '[')
            sections.insert(Trim(std::string_view(line).substr(1, line.find(']') - 1)));
        else if (const std::size_t eq = line.find('='); eq != std::string::npos)
            keys.insert(Trim(std::string_view(line).substr(0, eq)));
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& s : sections)
        for (const auto& k : keys)
            names.emplace_back(s, k);
    return names;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

bool IsProgramKey(const std::string& section, const std::string& key)
{
    for (const Key& k : kProgramKeys)
        if (SameName(section, k.section) && SameName(key, k.name))
            return true;
    return false;
}

// The file's lines, each with its line end; the last may have none.
std::vector<std::string_view> Lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(start, next - start));
        start = next;
    }
    return lines;
}

bool EndsLine(std::string_view line)
{
    return !line.empty() && line.back() == '\n';
}

// A line the program may have written: a header of one of its sections, or a line that sets
// one of its keys in whatever section.
bool MayBeProgramLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const std::string t = Trim(line);
    if (!t.empty() && t.front() == '[') {
        const std::string name = Trim(std::string_view(t).substr(1, t.find(']') - 1));
        for (const Key& k : kProgramKeys)
            if (SameName(name, k.section))
                return true;
        return false;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos || t.front() == ';')
        return false;
    const std::string key = Trim(std::string_view(t).substr(0, eq));
    for (const Key& k : kProgramKeys)
        if (SameName(key, k.name))
            return true;
    return false;
}

// Every line of `before` that the program did not write is in `after`, in order, byte for byte;
// only a last line that had no line end may have gained one, now that lines follow it.
void CheckKeptLines(std::string_view before, std::string_view after)
{
    std::vector<std::string_view> kept;
    std::vector<std::string_view> now;
    for (const auto line : Lines(before))
        if (!MayBeProgramLine(line))
            kept.push_back(line);
    for (const auto line : Lines(after))
        if (!MayBeProgramLine(line))
            now.push_back(line);
    if (kept.size() != now.size())
        Fail("a line the program does not write came or went");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == now[i])
            continue;
        std::string_view text = kept[i];
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const bool lastGainedItsEnd = i + 1 == kept.size() && !EndsLine(kept[i]) &&
                                      now[i].size() == text.size() + 2 && now[i].substr(0, text.size()) == text &&
                                      now[i].substr(text.size()) == "\r\n";
        if (!lastGainedItsEnd)
            Fail("a line the program does not write changed");
    }
    if (!before.empty() && EndsLine(before) != EndsLine(after))
        Fail("the end of the file changed");
}

std::string OneLineTrimmed(std::string_view value)
{
    std::string kept;
    for (char c : value)
        if (c != '\r' && c != '\n')
            kept += c;
    return Trim(kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is the file, then after a NUL byte the values to write, split at further NULs.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t split = all.find('\0');
    const std::string_view file = all.substr(0, split);
    std::vector<std::string_view> values;
    for (std::size_t at = split; at != std::string_view::npos && at < all.size();) {
        const std::size_t next = all.find('\0', at + 1);
        values.push_back(all.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
        at = next;
    }

    std::string saved;
    TIniFile first = Load(file, &saved);
    const auto names = NamesIn(file);
    std::vector<std::string> before;
    for (const auto& [s, k] : names)
        before.push_back(first.ReadString(s, k, "\x01missing"));

    // Saving what was loaded writes it back unchanged.
    first.UpdateFile();
    if (saved != file)
        Fail("loading and saving a file changed it");

    std::vector<std::string> written;
    for (std::size_t i = 0; i < std::size(kProgramKeys); ++i) {
        const Key& k = kProgramKeys[i];
        const std::string_view v = i < values.size() ? values[i] : std::string_view("C:\\T\\OUT\\");
        if (k.number) {
            const int n = static_cast<int>(std::hash<std::string_view>{}(v)) % 2001 - 1000;
            first.WriteInteger(k.section, k.name, n);
            written.push_back(std::to_string(n));
        } else {
            first.WriteString(k.section, k.name, std::string(v));
            written.push_back(OneLineTrimmed(v));
        }
    }
    first.UpdateFile();
    CheckKeptLines(file, saved);

    std::string unused;
    const TIniFile second = Load(saved, &unused);
    for (std::size_t i = 0; i < std::size(kProgramKeys); ++i) {
        const Key& k = kProgramKeys[i];
        if (second.ReadString(k.section, k.name, "\x01missing") != written[i])
            Fail("a written key did not read back as written");
        if (k.number && std::to_string(second.ReadInteger(k.section, k.name, 7777)) != written[i])
            Fail("a written number did not read back as that number");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [s, k] = names[i];
        if (!IsProgramKey(s, k) && second.ReadString(s, k, "\x01missing") != before[i])
            Fail("a key the program did not write changed");
    }
    return 0;
}
