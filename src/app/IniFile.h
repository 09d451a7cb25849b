#pragma once
// TIniFile: the settings file in the classic INI form, kept as Windows-1251 bytes.
//
// Reading follows the classic private-profile reader: section and key names match regardless
// of ASCII letter case, blanks and tabs around a key and around a value are dropped, quote marks
// are kept as part of the value, the first matching section and key win. Lines that are not
// written (comments, other sections, other keys) keep their bytes and their own line ends; the
// lines the store writes end in CR LF. A file that ends without a line end goes on doing so.
//
// Writes change only the text held in memory; UpdateFile puts it on disk in one atomic replace,
// so a failed save leaves the old file whole rather than half-updated.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvimo {

class TIniFile {
public:
    // Replaces the file at path with the bytes given; raises on failure.
    using Writer = std::function<void(const std::string& path, const std::string& bytes)>;

    // Reads the file now, if there is one; a missing or unreadable file reads as empty.
    explicit TIniFile(std::string fileName, Writer writer = {});

    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    [[nodiscard]] std::string ReadString(const std::string& section, const std::string& key,
                                         const std::string& def) const;
    // A decimal whole number with an optional sign; anything else (empty text included) gives def.
    [[nodiscard]] int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Read as an integer: 0 is false, any other number true.
    [[nodiscard]] bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // CR and LF cannot live inside a one-line value: they are dropped from the value written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // The whole file as it would be written.
    [[nodiscard]] std::string Text() const;
    // Writes the file; a failure raises EIniFileError "Unable to write to <file name>".
    void UpdateFile();

private:
    // A line's bytes, less its end: CR LF or LF, or at the end of the file "" or a lone CR.
    struct Line {
        std::string text;
        std::string end;
    };

    void Append(std::string text);
    [[nodiscard]] std::optional<std::size_t> FindSection(const std::string& section) const;
    [[nodiscard]] std::size_t SectionEnd(std::size_t header) const;
    [[nodiscard]] std::optional<std::size_t> FindKey(const std::string& section,
                                                     const std::string& key) const;

    std::string fileName_;
    Writer writer_;
    std::vector<Line> lines_;
};

} // namespace tarvimo
