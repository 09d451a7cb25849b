/*
 * Collects the header fields that describe a MIME entity and parses their values.
 * HeaderBlock::Take is fed the lines in order and stores raw text, with current_ marking the field
 * that continuation lines extend; parsing waits until a getter asks. ParseFieldValue cuts a value
 * at its semicolons, decodes plain parameters at once, and gathers numbered sections by name to
 * join them at the end. Parameters it cannot read are skipped and do not fail the value.
 */
#include "mail/Headers.h"

#include <vector>

#include "mail/Words.h"

namespace tarvimo::mail {
namespace {

// No field the reader keeps grows past this, whatever the text holds.
constexpr std::size_t kMaxFieldBytes = 64 * 1024;

[[nodiscard]] std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The parameter texts after the first ';', split at the semicolons outside quoted strings.
[[nodiscard]] std::vector<std::string_view> SplitParameters(std::string_view value) {
    // Element 0 is the text before the first ';' and is there even for an empty value, which
    // ParseFieldValue relies on.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (quoted && value[i] == '\\') {
            ++i;
        } else if (value[i] == '"') {
            quoted = !quoted;
        } else if (value[i] == ';' && !quoted) {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(value.substr(start));
    return parts;
}

[[nodiscard]] std::string Unquote(std::string_view v) {
    v = Trim(v);
    if (v.empty() || v.front() != '"') {
        return std::string(v);
    }
    // Copying stops at the closing quote, so text after it is dropped; without one the value runs
    // to its end.
    std::string out;
    for (std::size_t i = 1; i < v.size() && v[i] != '"'; ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            ++i;
        }
        out += v[i];
    }
    return out;
}

// The sections of one RFC 2231 parameter: number -> (percent-encoded?, text).
struct Sections {
    std::map<unsigned, std::pair<bool, std::string>> parts;
};

[[nodiscard]] std::string Assemble(const Sections& s) {
    std::string bytes;
    std::string charset;
    unsigned expected = 0;
    for (const auto& [number, part] : s.parts) {
        // Stops at the first gap: of sections 0, 1 and 3 only 0 and 1 are joined, and without
        // section 0 nothing is.
        if (number != expected++) {
            break;
        }
        std::string_view text = part.second;
        // Only an encoded section 0 carries a charset and language: utf-8'en'%41 gives the charset
        // utf-8 and the text %41, and the language is dropped. Without two quotes the text stays
        // whole.
        if (number == 0 && part.first) {
            const std::size_t q1 = text.find('\'');
            const std::size_t q2 = q1 == std::string_view::npos ? q1 : text.find('\'', q1 + 1);
            if (q2 != std::string_view::npos) {
                charset = std::string(text.substr(0, q1));
                text.remove_prefix(q2 + 1);
            }
        }
        bytes += part.first ? PercentDecode(text) : std::string(text);
    }
    // Converted once after joining, because a multi-byte character may be split between two
    // sections.
    return ToUtf8(bytes, charset);
}

// Splits "filename*1*" into ("filename", 1, true); a name without sections is section 0.
void SplitName(std::string_view name, std::string& base, unsigned& section, bool& extended) {
    extended = !name.empty() && name.back() == '*';
    if (extended) {
        name.remove_suffix(1);
    }
    section = 0;
    const std::size_t star = name.find('*');
    base = std::string(name.substr(0, star));
    if (star == std::string_view::npos) {
        return;
    }
    for (char c : name.substr(star + 1)) {
        // The limit is tested before the multiplication, so section stays at or below 1000009 and
        // cannot wrap around.
        if (c < '0' || c > '9' || section > 100000) {
            base.clear(); // not a section number: ignore the parameter
            return;
        }
        section = section * 10 + static_cast<unsigned>(c - '0');
    }
}

} // namespace

FieldValue ParseFieldValue(std::string_view value) {
    FieldValue result;
    const std::vector<std::string_view> parts = SplitParameters(value);
    result.token = AsciiLower(Trim(parts.front()));
    std::map<std::string, Sections> starred;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string name = AsciiLower(Trim(parts[i].substr(0, eq)));
        const std::string text = Unquote(parts[i].substr(eq + 1));
        if (name.find('*') == std::string::npos) {
            // emplace keeps the first of two plain parameters with the same name.
            result.param.emplace(name, DecodeEncodedWords(text));
            continue;
        }
        std::string base;
        unsigned section = 0;
        bool extended = false;
        SplitName(name, base, section, extended);
        if (!base.empty()) {
            starred[base].parts.emplace(section, std::make_pair(extended, text));
        }
    }
    // The RFC 2231 form wins over a plain one of the same name.
    for (const auto& [name, sections] : starred) {
        result.param[name] = Assemble(sections);
    }
    return result;
}

bool HeaderBlock::Take(std::string_view line) {
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        if (!any_) {
            return false;
        }
        // A continuation that would pass the limit is dropped whole, yet it still counts as a
        // header line; so does one after a field that is not kept.
        if (current_ != nullptr && current_->size() + line.size() <= kMaxFieldBytes) {
            *current_ += line;
        }
        return true;
    }
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return false;
    }
    // A name holds no blank, control or non-ASCII character, so "see this: x" ends the block as
    // body text.
    for (char c : line.substr(0, colon)) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    any_ = true;
    const std::string name = AsciiLower(line.substr(0, colon));
    current_ = name == "content-type"                ? &type_
               : name == "content-disposition"       ? &disposition_
               : name == "content-transfer-encoding" ? &encoding_
               : name == "subject"                   ? &subject_
                                                     : nullptr;
    // A field that comes twice keeps its last value, since this replaces the text and does not add
    // to it.
    if (current_ != nullptr) {
        *current_ = std::string(line.substr(colon + 1, kMaxFieldBytes));
    }
    return true;
}

std::string HeaderBlock::Subject() const {
    std::string_view s = subject_;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// The value goes through the full parser, so " Base64; x=1" gives "base64".
std::string HeaderBlock::TransferEncoding() const {
    return ParseFieldValue(encoding_).token;
}

} // namespace tarvimo::mail
