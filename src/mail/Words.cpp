/*
 * Decodes the text of header values into UTF-8. DecodeEncodedWords walks the value and asks
 * TakeEncodedWord at each position; that splits a word into charset, kind and text, has the text
 * decoded to bytes and passes them to ToUtf8. Malformed input raises no error: what does not form
 * a word stays as literal text.
 */
#include "mail/Words.h"

#include "mail/Utf8.h"

namespace tarvimo::mail {
namespace {

[[nodiscard]] std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // The byte value is the code point, so two bytes are enough: E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

[[nodiscard]] std::string Base64Text(std::string_view text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = Base64Value(c);
        // Characters outside the alphabet are skipped, '=' padding among them, and fewer than
        // eight bits left at the end are dropped. "QUI=" gives 18 bits: "AB" and two bits unused.
        if (v < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

[[nodiscard]] std::string QText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            // An '=' without two hex digits after it is kept as it is; a real underscore has to
            // come as "=5F".
            out += ' ';
        } else if (text[i] == '=' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct EncodedWord {
    std::size_t length = 0; // of the whole word, "=?" to "?="
    std::string utf8;
};

// The first place of a needle at or after a position, for positions that never go back: the
// last answer is kept, so that a value full of words that never close is searched once, not
// once per word.
class ForwardFind {
public:
    ForwardFind(std::string_view s, std::string_view needle) : s_(s), needle_(needle) {}

    [[nodiscard]] std::size_t From(std::size_t pos) {
        // The kept answer holds as long as it is not before `pos`, and a search that found nothing
        // stays valid for every later position. A caller that went back would get a wrong place.
        if (!known_ || (found_ != std::string_view::npos && found_ < pos)) {
            found_ = s_.find(needle_, pos);
            known_ = true;
        }
        return found_;
    }

private:
    std::string_view s_;
    std::string_view needle_;
    std::size_t found_ = 0;
    bool known_ = false;
};

// The encoded word at `at` in `s`, if one is there.
[[nodiscard]] bool TakeEncodedWord(std::string_view s, std::size_t at, ForwardFind& question,
                                   ForwardFind& closing, EncodedWord& word) {
    if (s.substr(at, 2) != "=?") {
        return false;
    }
    const std::size_t q1 = question.From(at + 2);
    // q1 ends the charset; one kind character and another '?' must follow it.
    if (q1 == std::string_view::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') {
        return false;
    }
    // The search starts after the '?' behind the kind. In "=?utf-8?Q?=41?=" that '?' and the '='
    // of "=41" would otherwise pass for the closing "?=".
    const std::size_t close = closing.From(q1 + 3);
    if (close == std::string_view::npos) {
        return false;
    }
    std::string_view charset = s.substr(at + 2, q1 - at - 2);
    charset = charset.substr(0, charset.find('*')); // RFC 2231 language suffix
    const char kind = s[q1 + 1];
    const std::string_view text = s.substr(q1 + 3, close - q1 - 3);
    std::string bytes;
    if (kind == 'B' || kind == 'b') {
        bytes = Base64Text(text);
    } else if (kind == 'Q' || kind == 'q') {
        bytes = QText(text);
    } else {
        return false;
    }
    word.length = close + 2 - at;
    word.utf8 = ToUtf8(bytes, charset);
    return true;
}

} // namespace

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string ToUtf8(std::string_view bytes, std::string_view charset) {
    const std::string name = AsciiLower(charset);
    if (name == "iso-8859-1" || name == "latin1" || name == "latin-1" || name == "us-ascii") {
        // Under a Latin-1 or ASCII label, bytes that form valid UTF-8 are kept, so C3 A9 stays one
        // character. A Windows-1251 label is followed without that check.
        return IsUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
    }
    if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251") {
        return Utf8FromCp1251Bytes(bytes);
    }
    return Utf8Or1251(bytes);
}

std::string DecodeEncodedWords(std::string_view value) {
    std::string out;
    std::string raw;           // bytes outside encoded words, converted a run at a time
    std::string pendingBlanks; // blanks after an encoded word, dropped when another follows
    bool afterWord = false;
    ForwardFind question(value, "?");
    ForwardFind closing(value, "?=");
    for (std::size_t i = 0; i < value.size();) {
        EncodedWord word;
        if (TakeEncodedWord(value, i, question, closing, word)) {
            // Blanks between ordinary text and a word belong to the text and are kept; after
            // another word they are dropped by the clear below.
            if (!afterWord) {
                raw += pendingBlanks;
            }
            // The run before the word is converted as a whole, so its multi-byte characters are
            // not split, and it is added first to keep the order.
            out += Utf8Or1251(raw) + word.utf8;
            raw.clear();
            pendingBlanks.clear();
            afterWord = true;
            i += word.length;
            continue;
        }
        const char c = value[i++];
        // Blanks are held until it is known what follows them. afterWord is left as it is, so a
        // word after these blanks still counts as following the previous word.
        if (c == ' ' || c == '\t') {
            pendingBlanks += c;
            continue;
        }
        raw += pendingBlanks;
        raw += c;
        pendingBlanks.clear();
        afterWord = false;
    }
    // Blanks at the end of the value are kept, even after an encoded word.
    return out + Utf8Or1251(raw + pendingBlanks);
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The result is raw bytes with no charset conversion. A '%' too near the end, as in "a%4",
        // is copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace tarvimo::mail
