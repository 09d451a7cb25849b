#pragma once
// The part numbers a news post's Subject gives when a file was split over several posts:
// "name (1/3)", "name [1/3]", "name 1 of 3", "name - part 1 of 3".
#include <optional>
#include <string>
#include <string_view>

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

} // namespace tarvimo::mail
