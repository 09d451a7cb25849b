/*
 * Scans a subject from left to right for a part number with its total and keeps the last
 * acceptable one. The text around that match is then joined and its blanks evened out. Each
 * attempt at a position reads through a fresh Scanner, so a failed attempt does not move the scan.
 */
#include "mail/SplitPosts.h"

namespace tarvimo::mail {
namespace {

// More parts than this is no post series: a date or a score.
constexpr unsigned kMaxParts = 999999;

// The half-open range [begin, end) and the two numbers read there. A failed attempt may leave
// numbers behind, so the fields count only when the matcher returned true.
struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
    unsigned number = 0;
    unsigned total = 0;
};

[[nodiscard]] bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
[[nodiscard]] bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A cursor that must never pass the end of the text: Word subtracts it from the size, which would
// wrap around otherwise.
class Scanner {
public:
    Scanner(std::string_view s, std::size_t at) : s_(s), at_(at) {}
    [[nodiscard]] std::size_t At() const { return at_; }
    bool Char(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t'))
            ++at_;
    }
    bool SomeBlanks() {
        const std::size_t from = at_;
        Blanks();
        return at_ > from;
    }
    // `w` must be in lower case. The cursor moves only on a full match, so Spelled can go on to
    // read a number where "part" was not found.
    bool Word(std::string_view w) {
        if (s_.size() - at_ < w.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (Lower(s_[at_ + i]) != w[i])
                return false;
        }
        at_ += w.size();
        return true;
    }
    bool Number(unsigned& value) {
        const std::size_t from = at_;
        unsigned long long v = 0;
        while (at_ < s_.size() && IsDigit(s_[at_]) && at_ - from < 7)
            v = v * 10 + static_cast<unsigned>(s_[at_++] - '0');
        // At most seven digits are read, so the value stays small; an eighth digit fails the whole
        // number instead of splitting it.
        if (at_ == from || (at_ < s_.size() && IsDigit(s_[at_])))
            return false;
        value = static_cast<unsigned>(v);
        return true;
    }
    [[nodiscard]] bool WordEnds() const { return at_ >= s_.size() || !IsAlnum(s_[at_]); }

private:
    std::string_view s_;
    std::size_t at_;
};

// "(1/3)" or "[1/3]" at `at`.
[[nodiscard]] bool Bracketed(std::string_view s, std::size_t at, Match& m) {
    const char open = s[at];
    if (open != '(' && open != '[')
        return false;
    Scanner sc(s, at + 1);
    sc.Blanks();
    if (!sc.Number(m.number))
        return false;
    sc.Blanks();
    if (!sc.Char('/'))
        return false;
    sc.Blanks();
    if (!sc.Number(m.total))
        return false;
    sc.Blanks();
    // The closing bracket must be of the opening kind: "(1/3]" is no match.
    if (!sc.Char(open == '(' ? ')' : ']'))
        return false;
    m.begin = at;
    m.end = sc.At();
    return true;
}

// "part 1 of 3" or "1 of 3" at `at`, as whole words.
[[nodiscard]] bool Spelled(std::string_view s, std::size_t at, Match& m) {
    // Without this, "21 of 3", refused as 21 of 3, would match one position later as "1 of 3".
    if (at > 0 && IsAlnum(s[at - 1]))
        return false;
    Scanner sc(s, at);
    if (sc.Word("part") && !sc.SomeBlanks())
        return false;
    if (!sc.Number(m.number) || !sc.SomeBlanks() || !sc.Word("of") || !sc.SomeBlanks() ||
        !sc.Number(m.total) || !sc.WordEnds())
        return false;
    m.begin = at;
    m.end = sc.At();
    return true;
}

[[nodiscard]] std::string Collapsed(std::string_view s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(blank ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

std::optional<SubjectPart> ParseSubjectPart(std::string_view subject) {
    std::optional<Match> last;
    for (std::size_t at = 0; at < subject.size(); ++at) {
        Match m;
        // A form with numbers out of range, such as "(5/3)", does not move the scan, which goes on
        // at the next character.
        if ((Bracketed(subject, at, m) || Spelled(subject, at, m)) && m.number >= 1 && m.number <= m.total &&
            m.total <= kMaxParts) {
            last = m;
            // The loop's own increment then lands on m.end, so matches never overlap.
            at = m.end - 1;
        }
    }
    if (!last)
        return std::nullopt;
    SubjectPart part;
    // The blank keeps the words on both sides apart: "a(1/3)b" gives "a b". Collapsed removes it
    // where it is one too many.
    part.rest =
        Collapsed(std::string(subject.substr(0, last->begin)) + " " + std::string(subject.substr(last->end)));
    part.number = last->number;
    part.total = last->total;
    return part;
}

} // namespace tarvimo::mail
