// The tests' yEnc writer and the reader against uudeview, an independent reader: every style
// of post, and posts in several parts, which uudeview joins. Native runs only; skipped where
// uudeview is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "MailHarness.h"
#include "YencMaker.h"
#include "kit/Files.h"
#include "kit/TempDir.h"

namespace tarvimo::mail::test {
namespace {

#ifndef _WIN32

bool HaveUudeview() {
    return std::system("command -v uudeview >/dev/null 2>&1") == 0;
}

// uudeview's reading of `text`: the bytes of the file it writes as `name`, or nothing.
std::optional<std::string> Uudeview(const std::string& text, const std::string& name) {
    kit::TempDir dir;
    const std::string input = dir.Write("post.txt", text);
    const std::string out = dir.FsPath().string() + "/out";
    const std::string command = "mkdir '" + out + "' && cd '" + out + "' && uudeview -i -o -q -p '" + out +
                                "/' '" + input + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    return kit::ReadFile(dir.Path() + "out/" + name);
}

class YencInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveUudeview())
            GTEST_SKIP() << "uudeview is not installed";
    }
};

TEST_F(YencInterop, UudeviewAndTheReaderGiveTheSameBytesForEveryStyle) {
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const struct {
        const char* what;
        std::string bytes;
        YencStyle style;
    } cases[] = {
        {"every byte, default style", every + every + every, {}},
        {"random, LF", kit::Bytes(50000, 2), {128, false, true, false}},
        {"random, needed escapes only", kit::Bytes(50000, 3), {128, true, false, false}},
        // uudeview 0.5.20 misreads lines of 256 columns and more (an escape past column 256
        // comes out wrong, with its own CRC warning): the widest case here stays below.
        {"random, 200 columns", kit::Bytes(50000, 4), {200, true, true, false}},
        {"one byte", "\x04", {}},
        {"a line's length", kit::Bytes(128, 5), {}},
    };
    for (const auto& c : cases) {
        const std::string text = Article("interop", YencSingle("out.bin", c.bytes, c.style));
        const auto theirs = Uudeview(text, "out.bin");
        ASSERT_TRUE(theirs) << c.what << ": uudeview wrote nothing";
        EXPECT_EQ(*theirs, c.bytes) << c.what << ": uudeview reads the writer otherwise";
        const auto ours = ReadAll(text);
        ASSERT_EQ(ours.size(), 1u) << c.what;
        EXPECT_TRUE(ours[0].result.complete) << c.what << ": " << ours[0].result.reason;
        EXPECT_EQ(ours[0].bytes, *theirs) << c.what;
    }
}

TEST_F(YencInterop, UudeviewJoinsTheWritersPartsInAnyOrder) {
    const std::string bytes = kit::Bytes(10000, 6);
    const auto parts = YencParts("joined.bin", bytes, 3000);
    ASSERT_EQ(parts.size(), 4u);
    for (const std::vector<std::size_t>& order :
         {std::vector<std::size_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}) {
        std::string mailbox;
        for (const std::size_t p : order)
            mailbox += "From poster Thu Dec 17 10:00:00 2026\n" +
                       Article("joined.bin (" + std::to_string(p + 1) + "/4)", parts[p]) + "\n";
        const auto theirs = Uudeview(mailbox, "joined.bin");
        ASSERT_TRUE(theirs) << "uudeview wrote nothing";
        EXPECT_EQ(*theirs, bytes);
    }
}

#endif

} // namespace
} // namespace tarvimo::mail::test
