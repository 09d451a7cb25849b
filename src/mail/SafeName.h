#pragma once
// Makes a file name taken from a text safe to create in the output folder, on Linux and on
// Windows alike. The routine is pure and idempotent: a name it gives comes back unchanged.
//
// Rules, in order:
// 1. Bytes that are not valid UTF-8 are taken as Windows-1251 (so nothing invalid comes out).
// 2. Only the last component counts: the name is split on '/' and '\', so absolute paths,
//    "C:\dir\x", UNC "\\host\share\x" and "../../x" all reduce to their last component. A
//    drive prefix left in it ("C:x") is dropped.
// 3. Control characters (U+0000..U+001F, U+007F, U+0080..U+009F), ':' (a stream name on NTFS)
//    and the characters Windows cannot hold in a name (< > " | ? *) become '_'.
// 4. Trailing dots and blanks are removed (Windows drops them); leading blanks too.
// 5. A Windows device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also COM¹²³/LPT¹²³, in any case,
//    with or without an extension, "CON.txt") gets a '_' in front.
// 6. A name over 255 UTF-8 bytes is shortened on a character boundary, keeping its extension
//    (the part from the last '.', when that is at most 32 bytes).
// 7. What is left empty, ".", ".." (after the steps above) is refused: name "" and why says so.
#include <string>
#include <string_view>

namespace tarvimo::mail {

struct SafeName {
    std::string name;     // UTF-8, a single safe last component; empty when refused
    bool changed = false; // the routine had to mend the name (or refused it)
    std::string why;      // English: what was mended or why it was refused; "" when unchanged
};

[[nodiscard]] SafeName MakeSafeName(std::string_view utf8Name);

// The longest name MakeSafeName gives, in UTF-8 bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

} // namespace tarvimo::mail
