#pragma once
// The header fields of one MIME entity that decide what its body is, and the parsing of their
// values with parameters (quoted strings, RFC 2231 continuations and charsets, RFC 2047 words).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tarvimo::mail {

// A field value such as `attachment; filename*0*=utf-8''%D0%90; filename*1="b.txt"`.
struct FieldValue {
    std::string token;                        // before the first ';', lower-cased, trimmed
    std::map<std::string, std::string> param; // lower-cased name -> UTF-8 value, assembled
};

[[nodiscard]] FieldValue ParseFieldValue(std::string_view value);

// The fields of a header block the reader needs, collected line by line.
class HeaderBlock {
public:
    // Takes a header line or a continuation line; false when it is neither (then the block ends
    // and the line belongs to the body).
    [[nodiscard]] bool Take(std::string_view line);
    [[nodiscard]] bool Empty() const { return !any_; }

    [[nodiscard]] FieldValue ContentType() const { return ParseFieldValue(type_); }
    [[nodiscard]] FieldValue Disposition() const { return ParseFieldValue(disposition_); }
    [[nodiscard]] std::string TransferEncoding() const;
    // The Subject as it stands, blanks around it dropped ("" when there is none).
    [[nodiscard]] std::string Subject() const;

private:
    std::string* current_ = nullptr; // the field a continuation line adds to; null for others
    std::string type_;
    std::string disposition_;
    std::string encoding_;
    std::string subject_;
    bool any_ = false;
};

} // namespace tarvimo::mail
