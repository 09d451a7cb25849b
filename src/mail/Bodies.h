#pragma once
// The per-line decoders of file bodies. Each checks a whole line before it decodes any of it,
// so a damaged line leaves neither output nor state behind.
#include <cstdint>
#include <string_view>

#include "mail/Output.h"

namespace tarvimo::mail {

// Base64 across lines: groups may run over line ends; after the padding the data has ended and
// anything more is passed over.
class Base64Body {
public:
    static constexpr char kOutOfAlphabet[] = "character out of alphabet";

    // nullptr when the characters were decoded, else why they were not (then none was taken).
    [[nodiscard]] const char* Feed(std::string_view chars, Output& out);
    // The last group: 2 or 3 characters without padding give their bytes; nullptr when fine.
    [[nodiscard]] const char* Finish(Output& out);
    // Between groups and before the padding: a kernel may take the next whole lines.
    [[nodiscard]] bool Aligned() const { return count_ == 0 && !ended_; }

private:
    [[nodiscard]] const char* Check(std::string_view chars) const;
    void Emit(Output& out, int dataChars);

    unsigned bits_ = 0;
    int count_ = 0; // characters of the current group, padding included
    int padding_ = 0;
    bool ended_ = false;
};

// One UU line: its count character, then at most a group more than the count needs. A line a
// mailer cut short (stripped trailing blanks) is padded with zero characters. nullptr when
// decoded, else why not.
[[nodiscard]] const char* DecodeUULine(std::string_view line, Output& out);

// One quoted-printable line (without its line end), after the bytes of `before` (the previous
// line's end); `soft` tells whether it ended in the soft line break '='. nullptr when decoded,
// else why not (then nothing is written).
[[nodiscard]] const char* DecodeQPLine(std::string_view line, std::string_view before, Output& out,
                                       bool& soft);

} // namespace tarvimo::mail
