#pragma once
// The part numbers a news post's Subject gives when a file was split over several posts:
// "name (1/3)", "name [1/3]", "name 1 of 3", "name - part 1 of 3".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mail/Body.h"

namespace tarvimo::mail {

struct SubjectPart {
    // The Subject without its part numbers, blanks collapsed: the same in every post of the file.
    std::string rest;
    unsigned number = 0; // 1-based
    unsigned total = 0;
};

// The last part-number form in the Subject (a series' own "[2/9]" may come before the file's
// "(1/3)"), when 1 <= number <= total; none when it has no such form.
[[nodiscard]] std::optional<SubjectPart> ParseSubjectPart(std::string_view subject);

// In a post whose Subject numbers it as one of several (total > 1): the body of the post's share
// of the uuencoded file when `line` starts it: the "begin" line (the first post), or the first
// whole uuencode line (a later one; then `takesLine` is set, and the line is the body's first).
// The share ends at "end" (the last post), at a blank line after the data or with the post. A
// share that reaches "end" before the last post sets the part's total to its own number (the
// file was whole: a series of files numbered like parts); a begin line in a later post is no
// share (nullptr: a block of its own).
// `info` gets the join key, the part numbers, and the name and mode of a begin line.
[[nodiscard]] std::unique_ptr<Body> OpenSplitPost(const Line& line, const SubjectPart& subject,
                                                  PartInfo& info, bool& takesLine);

} // namespace tarvimo::mail
