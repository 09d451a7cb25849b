/*
 * Runs a table of lines through ParseBeginLine and compares what comes back: whether the line is
 * accepted and, if so, its encoding, mode and name.
 */
#include <gtest/gtest.h>

#include "mail/BeginLine.h"

namespace tarvimo::mail {
namespace {

// For a refused line the last three fields are fillers that the loop doesn't read.
struct BeginCase {
    const char* line;
    bool found;
    Encoding encoding;
    std::optional<unsigned> mode;
    const char* name;
};

TEST(BeginLine, ParsesTheWrapperLinesAndRefusesLookAlikes) {
    // Modes are octal, and "begin 0 x" must give a mode of 0, which differs from the absent mode
    // of "begin name-only.dat". Names come back with path parts and inner blanks kept, but
    // trailing blanks and line ends gone.
    const BeginCase cases[] = {
        {"begin 644 file.bin", true, Encoding::UU, 0644u, "file.bin"},
        {"begin 644 file.bin\r\n", true, Encoding::UU, 0644u, "file.bin"},
        {"begin-base64 600 a b.txt  ", true, Encoding::Base64, 0600u, "a b.txt"},
        {"begin  4755   ../../.bashrc", true, Encoding::UU, 04755u, "../../.bashrc"},
        {"begin 0 x", true, Encoding::UU, 0u, "x"},
        {"begin name-only.dat", true, Encoding::UU, std::nullopt, "name-only.dat"},
        {"begin 644", true, Encoding::UU, 0644u, ""},
        {"begin\t755\tC:\\x.exe", true, Encoding::UU, 0755u, "C:\\x.exe"},
        {"begin 648 x", false, Encoding::UU, std::nullopt, ""},     // not octal
        {"begin 1234567 x", false, Encoding::UU, std::nullopt, ""}, // too many digits
        {"begin 644x name", false, Encoding::UU, std::nullopt, ""}, // mode runs into text
        {"begin", false, Encoding::UU, std::nullopt, ""},
        {"begin   ", false, Encoding::UU, std::nullopt, ""},
        {"beginning of the text", false, Encoding::UU, std::nullopt, ""},
        {"Begin 644 x", false, Encoding::UU, std::nullopt, ""},
        {" begin 644 x", false, Encoding::UU, std::nullopt, ""},
        {"begin-base64", false, Encoding::UU, std::nullopt, ""},
    };
    for (const BeginCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = ParseBeginLine(c.line);
        // Must be an ASSERT: going on after a mismatch could read an empty `parsed` below.
        ASSERT_EQ(parsed.has_value(), c.found);
        if (!c.found) {
            continue;
        }
        EXPECT_EQ(parsed->encoding, c.encoding);
        EXPECT_EQ(parsed->mode, c.mode);
        EXPECT_EQ(parsed->name, c.name);
    }
}

} // namespace
} // namespace tarvimo::mail
