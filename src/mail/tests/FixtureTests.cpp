// Messages, mailboxes, news posts and texts written by Python's email package and by hand-kept
// rules of the old tools (make_messages.py), read back whole in every reading layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "mail/tests/MailHarness.h"

namespace tarvimo::mail::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
[[nodiscard]] std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

[[nodiscard]] std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With `ec` a missing directory gives no entries instead of an exception, which matters
    // because the suite's instantiation calls this outside any test.
    for (const auto& entry : fs::directory_iterator(TARVIMO_MAIL_FIXTURES, ec)) {
        if (entry.path().extension() == ".expect") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified; sorting gives the tests the same order on each run.
    std::sort(names.begin(), names.end());
    return names;
}

struct Expected {
    std::string name;
    std::string encoding;
    std::string mode;
    bool complete;
    std::string bytes;
};

// Line i of the .expect file, counted from 0, describes the i-th file, whose bytes are in a file
// of their own: the second line of a.expect goes with a.1.bin. A line holds four fields with tabs
// between them: name, encoding, mode, and "1" for a complete file.
[[nodiscard]] std::vector<Expected> ReadExpected(const std::string& fixture) {
    std::vector<Expected> out;
    std::istringstream lines(Slurp(fs::path(TARVIMO_MAIL_FIXTURES) / (fixture + ".expect")));
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
        std::istringstream fields(line);
        Expected e;
        std::string complete;
        std::getline(fields, e.name, '\t');
        std::getline(fields, e.encoding, '\t');
        std::getline(fields, e.mode, '\t');
        std::getline(fields, complete, '\t');
        e.complete = complete == "1";
        e.bytes = Slurp(fs::path(TARVIMO_MAIL_FIXTURES) / (fixture + "." + std::to_string(i) + ".bin"));
        out.push_back(std::move(e));
    }
    return out;
}

// Encodings without a case here, Raw among them, come out as "?".
[[nodiscard]] std::string EncodingName(Encoding e) {
    switch (e) {
    case Encoding::Base64:
        return "base64";
    case Encoding::UU:
        return "uu";
    case Encoding::QuotedPrintable:
        return "quoted-printable";
    default:
        return "?";
    }
}

// The mode is written in octal without a leading zero, as in a begin line: 0644 gives "644". A
// file without a mode gives "-".
[[nodiscard]] std::string ModeText(const std::optional<unsigned>& mode) {
    if (!mode) {
        return "-";
    }
    std::ostringstream s;
    s << std::oct << *mode;
    return s.str();
}

// How the text reaches the reader: the read buffer's size and the most one read delivers.
struct Layout {
    const char* label;
    std::size_t buffer;
    std::size_t chunk;
};

constexpr Layout kLayouts[] = {
    {"large_buffer", std::size_t{1} << 20, 0},
    {"small_buffer", 4096, 0},            // the kernels stop at the buffer's end, lines straddle it
    {"trickle", std::size_t{1} << 20, 7}, // every read short, as from a pipe
};

class Fixture : public testing::TestWithParam<std::string> {};

// A fixture is read six times, in three layouts and two modes, against one expectation: neither
// the layout nor strictness may change what is found.
TEST_P(Fixture, EveryFileIsFoundWholeInEveryLayoutAndMode) {
    const std::string text = Slurp(fs::path(TARVIMO_MAIL_FIXTURES) / (GetParam() + ".txt"));
    const std::vector<Expected> expected = ReadExpected(GetParam());
    // Slurp returns an empty string for a missing file, so this stops the test before an absent
    // text is taken for a message without files.
    ASSERT_FALSE(text.empty());
    for (const Layout& layout : kLayouts) {
        for (bool strict : {false, true}) {
            SCOPED_TRACE(std::string(layout.label) + (strict ? " strict" : " tolerant"));
            const std::vector<Found> found = ReadAll(text, {strict, layout.buffer}, layout.chunk);
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                SCOPED_TRACE("file " + std::to_string(i) + " " + expected[i].name);
                EXPECT_TRUE(found[i].ended);
                EXPECT_EQ(found[i].info.name, expected[i].name);
                EXPECT_EQ(EncodingName(found[i].info.encoding), expected[i].encoding);
                EXPECT_EQ(ModeText(found[i].info.mode), expected[i].mode);
                EXPECT_EQ(found[i].result.complete, expected[i].complete) << found[i].result.reason;
                // The bytes are compared for incomplete files too, which pins down how much of a
                // damaged file is still delivered.
                EXPECT_EQ(found[i].bytes, expected[i].bytes);
                EXPECT_GT(found[i].info.firstLine, 0u);
            }
        }
    }
}

TEST(FixtureSet, IsThere) {
    // The fixtures are written by python3 when the tests are built; without it there are none.
    if (FixtureNames().empty()) {
        GTEST_SKIP() << "no fixtures in " << TARVIMO_MAIL_FIXTURES << " (python3 missing at build time?)";
    }
    // The parameterized suite runs whatever fixtures it finds, so a set written only in part would
    // go unnoticed without this count.
    EXPECT_GE(FixtureNames().size(), 12u);
}

// The fixture's name becomes the test's name, and GoogleTest accepts only letters, digits and
// underscores there, so fixture files must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Mail, Fixture, testing::ValuesIn(FixtureNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });
// GoogleTest reports a failure for a parameterized suite without values; this allows it, and
// leaves it to FixtureSet to report the empty set as skipped.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Fixture);

} // namespace
} // namespace tarvimo::mail::test
