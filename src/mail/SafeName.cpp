/*
 * Turns an arbitrary name into a single path component through a fixed chain of steps, each
 * working on the result of the one before. Decoding comes first because the character replacement
 * walks the text as UTF-8, and shortening comes last because an earlier step can lengthen the
 * name. The steps that alter the text report it to one shared Mender, whose notes become both the
 * changed flag and the explanation in the result.
 */
#include "mail/SafeName.h"

#include <algorithm>
#include <array>
#include <vector>

#include "mail/Utf8.h"

namespace tarvimo::mail {
namespace {

// The length of the longest extension kept whole when a long name is shortened.
constexpr std::size_t kMaxExtensionBytes = 32;

// The list of notes is also the changed flag: a step that altered the name without a note would be
// reported as having changed nothing.
class Mender {
public:
    // Repeats are dropped by text, so ReplaceForbidden may call this once per character and
    // "a*b?c" still gives a single note.
    void Note(const char* what) {
        for (const std::string& seen : notes_) {
            if (seen == what) {
                return;
            }
        }
        notes_.emplace_back(what);
    }
    [[nodiscard]] SafeName Give(std::string name) const {
        SafeName result{std::move(name), !notes_.empty(), {}};
        for (const std::string& note : notes_) {
            result.why += result.why.empty() ? note : "; " + note;
        }
        return result;
    }

private:
    std::vector<std::string> notes_;
};

[[nodiscard]] std::string_view LastComponent(std::string_view name) {
    // Separators at the end go first, so "dir/file/" gives "file" rather than an empty name; "///"
    // gives an empty one.
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) {
        name.remove_suffix(1);
    }
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

[[nodiscard]] bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[nodiscard]] bool IsForbiddenAscii(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
           c == '*';
}

// Control characters of both ranges and the characters Windows refuses, each as '_'.
[[nodiscard]] std::string ReplaceForbidden(std::string_view name, Mender& mender) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        // The text is UTF-8 by now; a byte that starts no sequence is mended all the same.
        const std::size_t n = std::max<std::size_t>(Utf8SequenceAt(name, i), 1);
        const auto c = static_cast<unsigned char>(name[i]);
        // U+0080..U+009F are encoded as C2 80..C2 9F, so C2 85 becomes one '_' while C2 A0, a
        // no-break space, stays. The test for n == 2 comes first because it guarantees that byte i
        // + 1 exists.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c1 || (n == 1 && (c >= 0x80 || IsForbiddenAscii(c)))) {
            mender.Note(c == ':' ? "':' replaced (a stream name on NTFS)"
                                 : "characters a file name cannot hold replaced by '_'");
            out += '_';
        } else {
            out.append(name.substr(i, n));
        }
        i += n;
    }
    return out;
}

// The end is trimmed first and bounds the search for the beginning, so a name of blanks alone ends
// as "" without the two crossing. "  a. ." has end 3 and begin 2, giving "a". Leading dots stay,
// but "." and ".." become empty, which MakeSafeName refuses.
void TrimEnds(std::string& name, Mender& mender) {
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) {
        --end;
    }
    std::size_t begin = 0;
    while (begin < end && name[begin] == ' ') {
        ++begin;
    }
    if (begin == 0 && end == name.size()) {
        return;
    }
    if (end < name.size()) {
        mender.Note("trailing dots and blanks removed");
    }
    if (begin > 0) {
        mender.Note("leading blanks removed");
    }
    name = name.substr(begin, end - begin);
}

[[nodiscard]] char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only `a` is folded; `upper` must already be in upper case.
[[nodiscard]] bool SameLetters(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

// A name Windows takes for a device whatever its extension: CON, COM1, "lpt2.txt", "nul .x".
[[nodiscard]] bool IsDeviceName(std::string_view name) {
    // The base ends at the first dot, not the last, so "con.tar.gz" is tested as "con".
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    static constexpr std::array<std::string_view, 6> kPlain{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kPlain) {
        if (SameLetters(base, device)) {
            return true;
        }
    }
    // The length check rules out a bare "COM" and keeps substr(3) in range. "COM0" and "COM10" are
    // not taken for devices.
    if (base.size() < 4 ||
        !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT"))) {
        return false;
    }
    const std::string_view digit = base.substr(3);
    if (digit.size() == 1) {
        return digit[0] >= '1' && digit[0] <= '9';
    }
    // The superscript digits one, two and three count as digits there too.
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

[[nodiscard]] std::string Shorten(const std::string& name, Mender& mender) {
    if (name.size() <= kMaxNameBytes) {
        return name;
    }
    mender.Note("shortened to 255 bytes");
    const std::size_t dot = name.rfind('.');
    std::string_view extension;
    // The length counts the dot itself, and a dot in first place starts no extension. For 300
    // bytes ending in ".txt" the dot is at 296, the extension takes 4 bytes and the stem is cut to
    // at most 251.
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes) {
        extension = std::string_view(name).substr(dot);
    }
    std::string shortened(Utf8Prefix(name, kMaxNameBytes - extension.size()));
    // The cut can leave a dot or blank at the end of the stem, which TrimEnds has no later chance
    // to remove.
    while (!shortened.empty() && (shortened.back() == '.' || shortened.back() == ' ')) {
        shortened.pop_back();
    }
    return shortened + std::string(extension);
}

} // namespace

SafeName MakeSafeName(std::string_view utf8Name) {
    Mender mender;
    std::string text = Utf8Or1251(utf8Name);
    if (text != utf8Name) {
        mender.Note("not UTF-8, read as Windows-1251");
    }
    // A view into `text`, which must stay unchanged until ReplaceForbidden has made its own copy.
    std::string_view last = LastComponent(text);
    if (last.size() != text.size()) {
        mender.Note("folder part dropped");
    }
    // Has to come before ReplaceForbidden, which would turn "C:x" into "C_x". One prefix is
    // dropped: "C:D:x" becomes "D_x".
    if (last.size() >= 2 && IsAsciiLetter(last[0]) && last[1] == ':') {
        mender.Note("drive prefix dropped");
        last.remove_prefix(2);
    }
    std::string name = ReplaceForbidden(last, mender);
    TrimEnds(name, mender);
    // Tested after trimming, since " con" becomes a device name only then. The added '_' can take
    // a name of 255 bytes to 256, so Shorten must follow.
    if (IsDeviceName(name)) {
        mender.Note("a Windows device name: '_' put in front");
        name = "_" + name;
    }
    name = Shorten(name, mender);
    if (name.empty()) {
        mender.Note("refused: no usable name left");
        return mender.Give({});
    }
    return mender.Give(std::move(name));
}

} // namespace tarvimo::mail
