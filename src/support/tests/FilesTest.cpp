/*
 * Checks the path helpers that walk a path prefix by prefix, ask for its directories and split it
 * into directory and name, under Windows and POSIX rules. The ForceDirs tests hand it a callback
 * that only records, so what they compare is the ordered list of prefixes asked for. The
 * NextPathPart tests drive the same kind of walk by hand, one call per component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Files.h"

namespace tarvimo {
namespace {

TEST(NextPathPart, WalksADrivePathOneComponentAtATime) {
    struct Step {
        std::string accumulated;
        std::size_t pos;
        bool more;
    };
    // Positions count from 1: after "C:" the walk stands at 4, the D of Data. The last step stops
    // at 12, the closing backslash, with nothing more to come.
    const Step expected[] = {{"C:", 4, true}, {"C:\\Data", 9, true}, {"C:\\Data\\Sub", 12, false}};
    const std::string path = "C:\\Data\\Sub\\";
    std::size_t pos = 1;
    std::string acc;
    bool more = true;
    bool first = true;
    for (const Step& step : expected) {
        ASSERT_TRUE(more);
        // The position, the accumulated prefix and the flag carry over from call to call; only the
        // first call is marked as first.
        NextPathPart(pos, path, acc, more, first, PathStyle::Windows);
        first = false;
        EXPECT_EQ(acc, step.accumulated);
        EXPECT_EQ(pos, step.pos);
        EXPECT_EQ(more, step.more);
    }
}

TEST(NextPathPart, PathsOfThreeBytesOrFewerEndTheWalkUntouched) {
    for (const std::string path : {"", "C:", "C:\\", "abc"}) {
        std::size_t pos = 1;
        std::string acc = "keep";
        bool more = true;
        NextPathPart(pos, path, acc, more, true, PathStyle::Windows);
        EXPECT_FALSE(more) << path;
        EXPECT_EQ(pos, 1u) << path;
        EXPECT_EQ(acc, "keep") << path;
    }
}

// Answers true for each directory, so the tests see the walk as it goes when every creation
// succeeds.
[[nodiscard]] std::vector<std::string> RecordForceDirs(const std::string& path, PathStyle style) {
    std::vector<std::string> calls;
    ForceDirs(path, style, [&](const std::string& dir) {
        calls.push_back(dir);
        return true;
    });
    return calls;
}

struct ForceCase {
    std::string path;
    std::vector<std::string> created;
};

TEST(ForceDirs, WindowsFormCreatesEveryPrefixPastTheDrive) {
    // Prefixes of three bytes or fewer are not asked for, which is why "C:" appears in no expected
    // list.
    const ForceCase cases[] = {
        {"C:\\A\\B\\C\\", {"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}},
        {"C:\\A\\B\\C", {"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}},
        {"C:\\", {}},
        {"D:", {}},
        {"", {}},
        {"\\A\\B", {}},                       // a leading backslash ends the walk at once
        {"\\\\server\\share\\dir", {}},       // so does a network path
        {"C:\\A\\\\B", {"C:\\A", "C:\\A"}},   // the empty component stops before C:\A\B
        {"New\\Sub", {"New\\Sub"}},           // New has only 3 bytes
        {"Data\\Sub", {"Data", "Data\\Sub"}}, // relative to the current directory
        {"C:/A/B", {"C:/A/B"}},               // a slash is an ordinary byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordForceDirs(c.path, PathStyle::Windows), c.created) << c.path;
}

TEST(ForceDirs, PosixFormCreatesEveryPrefixButTheRoot) {
    // The POSIX form has no minimum length: "a" is asked for although it is one byte long.
    const ForceCase cases[] = {
        {"/a/b", {"/a", "/a/b"}}, {"/a/b/", {"/a", "/a/b"}},  {"/", {}}, {"", {}},
        {"a/b", {"a", "a/b"}},    {"//a//b", {"/a", "/a/b"}}, // repeated slashes are one separator on POSIX
        {"C:\\A", {"C:\\A"}},                                 // a backslash is an ordinary byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordForceDirs(c.path, PathStyle::Posix), c.created) << c.path;
}

// The walk position was once a byte, so paths past 255 bytes were cut short or wrapped.
TEST(ForceDirs, PathsLongerThan255BytesAreWalkedToTheEnd) {
    for (PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        const char sep = style == PathStyle::Windows ? '\\' : '/';
        std::string path = style == PathStyle::Windows ? "C:" : "";
        std::vector<std::string> expected;
        // Each component adds 21 bytes, so 40 of them make 840, plus 2 for the drive in the
        // Windows form.
        for (int i = 0; i < 40; ++i) {
            path += sep + std::string(20, static_cast<char>('a' + i % 26));
            expected.push_back(path);
        }
        ASSERT_GT(path.size(), 800u);
        // The closing separator must not add a 41st entry.
        EXPECT_EQ(RecordForceDirs(path + sep, style), expected);
    }
}

TEST(ExtractFilePath, SplitsAtTheLastSeparator) {
    struct Case {
        PathStyle style;
        std::string path, dir, name;
    };
    // The separator stays with the directory, so directory and name joined give the path back. A
    // colon splits only in the Windows form.
    const Case cases[] = {
        {PathStyle::Windows, "C:\\Data\\file.txt", "C:\\Data\\", "file.txt"},
        {PathStyle::Windows, "C:file.txt", "C:", "file.txt"},
        {PathStyle::Windows, "C:\\Data\\", "C:\\Data\\", ""},
        {PathStyle::Windows, "file.txt", "", "file.txt"},
        {PathStyle::Windows, "a/b\\c", "a/b\\", "c"},
        {PathStyle::Posix, "/home/u/file.txt", "/home/u/", "file.txt"},
        {PathStyle::Posix, "C:file", "", "C:file"},
        {PathStyle::Posix, "file", "", "file"},
        {PathStyle::Posix, "/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path, c.style), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path, c.style), c.name) << c.path;
    }
}

} // namespace
} // namespace tarvimo
