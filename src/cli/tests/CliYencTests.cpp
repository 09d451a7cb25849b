// yEnc through extract: posts of one part and posts in several, joined in any order from one
// mailbox or across files; what a missing part, a bad CRC or a bad size does to the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "kit/Files.h"
#include "mail/tests/YencMaker.h"
#include "support/Files.h"

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using mail::test::Article;
using mail::test::YencParts;
using mail::test::YencSingle;

// Builds mailbox text from the posts picked by order, whose entries count from zero while the
// subject counts from one: entry 2 of four posts gives "f.bin (3/4)". An entry may repeat or be
// left out, which makes duplicates and gaps; the stated total stays posts.size() either way.
std::string Mailbox(const std::vector<std::string>& posts, const std::vector<std::size_t>& order) {
    std::string text;
    for (const std::size_t p : order)
        text +=
            "From poster Thu Dec 17 10:00:00 2026\n" +
            Article("f.bin (" + std::to_string(p + 1) + "/" + std::to_string(posts.size()) + ")", posts[p]) +
            "\n";
    return text;
}

class ExtractYenc : public ExtractScratch {
protected:
    int Run(const Args& inputs, Args options = {}) {
        // A new console for each run, so text printed by an earlier run cannot satisfy a later
        // check.
        con = FakeConsole{};
        Args args = {"extract", "-C", P("out")};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        return con.Run(args);
    }
    int RunText(const std::string& text, Args options = {}) {
        WriteFile(P("in.txt"), text);
        return Run({P("in.txt")}, std::move(options));
    }
    FakeConsole con;
};

TEST_F(ExtractYenc, APostOfOnePartIsWrittenUnderItsSafeName) {
    const std::string bytes = kit::Bytes(5000, 1);
    EXPECT_EQ(RunText(Article("x", YencSingle("../dir/my file.bin", bytes))), 0) << con.err;
    EXPECT_EQ(Written(), std::vector<std::string>{"my file.bin"});
    EXPECT_EQ(Out("my file.bin"), bytes);
    EXPECT_NE(con.out.find("\t5000\tyenc\n"), std::string::npos) << con.out;
}

TEST_F(ExtractYenc, PartsAreJoinedInAnyOrderFromOneMailboxOrAcrossFiles) {
    const std::string bytes = kit::Bytes(20000, 2);
    const auto parts = YencParts("f.bin", bytes, 6000); // 4 parts, the last shorter
    const struct {
        const char* what;
        std::vector<std::size_t> order;
    } orders[] = {
        {"in order", {0, 1, 2, 3}},
        {"reversed", {3, 2, 1, 0}},
        {"shuffled", {2, 0, 3, 1}},
        {"with a duplicate", {0, 1, 1, 2, 3}},
    };
    for (const auto& o : orders) {
        // Emptied for each order, so a file left by the round before cannot pass for this one's
        // result.
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        EXPECT_EQ(RunText(Mailbox(parts, o.order)), 0) << o.what << ": " << con.err;
        EXPECT_EQ(Written(), std::vector<std::string>{"f.bin"}) << o.what;
        EXPECT_EQ(Out("f.bin"), bytes) << o.what;
    }
    // Each part in a file of its own, given last to first.
    fs::remove_all(tmp_.FsPath() / "out");
    fs::create_directories(tmp_.FsPath() / "out");
    Args inputs;
    // The test reads p before lowering it, so the body sees 3, 2, 1, 0 and the unsigned index
    // never wraps inside it.
    for (std::size_t p = parts.size(); p-- > 0;) {
        // Unlike in Mailbox, the subject gives no part number here, so the join cannot take the
        // order from it.
        WriteFile(P("part" + std::to_string(p)), Article("f.bin", parts[p]));
        inputs.push_back(P("part" + std::to_string(p)));
    }
    EXPECT_EQ(Run(inputs), 0) << con.err;
    EXPECT_EQ(Out("f.bin"), bytes);
}

TEST_F(ExtractYenc, AFileThatFailsItsChecksFailsTheRunAndNamesWhy) {
    const std::string bytes = kit::Bytes(9000, 3);
    const auto parts = YencParts("f.bin", bytes, 3000);
    std::vector<std::string> badPcrc = parts;
    // Adding 7 steps over "pcrc32=" to the first digit. Swapping '0' and '1', or setting '0' for
    // another digit, makes sure that the value changes.
    const std::size_t at = badPcrc[1].find("pcrc32=") + 7;
    badPcrc[1][at] = badPcrc[1][at] == '0' ? '1' : '0';
    std::vector<std::string> badSize = parts;
    // Every part gets the same wrong size, so the parts still agree with each other and only the
    // joined length, 9000, contradicts them.
    for (auto& p : badSize)
        p.replace(p.find("size=9000"), 9, "size=9001");
    std::string badCrc = YencSingle("s.bin", bytes);
    const std::size_t crcAt = badCrc.find("crc32=") + 6;
    badCrc[crcAt] = badCrc[crcAt] == '0' ? '1' : '0';
    // Each text spoils one thing only, so the expected words in standard error point to the check
    // that caught it.
    const struct {
        const char* what;
        std::string text;
        std::string said; // what standard error must hold
    } cases[] = {
        {"a part missing", Mailbox(parts, {0, 2}), "part 2"},
        {"a bad pcrc32", Mailbox(badPcrc, {0, 1, 2}), "CRC-32 of the part"},
        {"a bad total size", Mailbox(badSize, {0, 1, 2}), "9001"},
        {"a bad crc32 on a post of one part", badCrc, "CRC-32: =yend gives crc32="},
        {"a post of one part cut short", YencSingle("s.bin", bytes).substr(0, 2000), "no =yend line"},
    };
    for (const auto& c : cases) {
        // Both modes must return 1; only --strict also promises an empty output folder, so what a
        // plain run leaves is not checked here.
        for (const bool strict : {false, true}) {
            fs::remove_all(tmp_.FsPath() / "out");
            fs::create_directories(tmp_.FsPath() / "out");
            EXPECT_EQ(RunText(c.text, strict ? Args{"--strict"} : Args{}), 1) << c.what;
            EXPECT_NE(con.err.find(c.said), std::string::npos) << c.what << ": " << con.err;
            if (strict) {
                EXPECT_TRUE(Written().empty()) << c.what << " --strict";
            }
        }
    }
}

} // namespace
} // namespace tarvimo::cli::test
