// The joining of files split over several parts, driven part by part as a reader drives it:
// orders, duplicates, gaps, checks, and what an incomplete file leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/JoinWriter.h"
#include "codec/Crc32.h"
#include "support/Files.h"

namespace tarvimo::cli::test {
namespace {

namespace fs = std::filesystem;

// Computes the CRC bit by bit, apart from the codec's tables, so expected values do not come from
// the code under test.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit is set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file of `parts` parts of unequal lengths, with bytes that tell where they came from.
struct Split {
    std::string whole;
    std::vector<std::string> parts;
    std::vector<std::int64_t> offsets;
};

Split MakeSplit(unsigned parts, std::size_t length) {
    Split s;
    // The i * 7 pattern alone repeats every 256 bytes; adding i / 251 shifts it as it goes, so
    // misplaced parts show up in a comparison.
    for (std::size_t i = 0; i < length; ++i)
        s.whole.push_back(static_cast<char>((i * 7 + i / 251) & 0xff));
    std::size_t at = 0;
    for (unsigned n = 0; n < parts; ++n) {
        // Every second part takes 3 bytes more and the last takes what is left: 300 bytes in 3
        // parts give lengths 100, 103, 97 at offsets 0, 100, 203.
        const std::size_t end = n + 1 == parts ? length : at + length / parts + (n % 2 ? 3 : 0);
        s.offsets.push_back(static_cast<std::int64_t>(at));
        s.parts.push_back(s.whole.substr(at, end - at));
        at = end;
    }
    return s;
}

// Drives a JoinWriter without a real reader. A test calls Writer() first, then Part() or Parts(),
// then Finish(); messages and result lines gather in err and out, which a test with several rounds
// must clear itself.
class Join : public ScratchDir {
public:
    Join() {
        fs::create_directories(tmp_.FsPath() / "out");
        io_.err = [this](const std::string& t) { err += t; };
        io_.out = [this](const std::string& t) { out += t; };
    }

    // Makes new output names and a new writer, so a test can run several rounds with nothing
    // carried over from the last one.
    JoinWriter& Writer(JoinRules rules = {}) {
        names_ = std::make_unique<OutputNames>(P("out"), false, std::vector<platform::FileId>{});
        writer_ = std::make_unique<JoinWriter>(io_, *names_, rules);
        return *writer_;
    }

    // One part as a reader gives it: its bytes in writes of up to 5 bytes.
    void Part(const std::string& key, unsigned number, unsigned total, const std::string& bytes,
              const std::string& name = "", std::optional<std::int64_t> offset = {}, bool complete = true,
              mail::PartResult result = {}) {
        mail::PartInfo info;
        info.name = name;
        info.encoding = mail::Encoding::UU;
        info.firstLine = number * 10;
        info.join = mail::JoinInfo{key, number, total, offset, {}, false};
        // A null stream means the writer does not want the bytes; the part is still closed with
        // End().
        TStream* stream = writer_->Begin(info, "in");
        for (std::size_t i = 0; stream != nullptr && i < bytes.size(); i += 5)
            stream->Write(bytes.data() + i, std::min<std::size_t>(5, bytes.size() - i));
        // The complete argument overrides the field in result; a damaged part with no reason of
        // its own gets a stock one.
        result.complete = complete;
        if (!complete && result.reason.empty())
            result.reason = "line 3: character out of alphabet";
        writer_->End(info, result);
    }

    // Numbers in order count from 1, so part n is s.parts[n - 1]. Only part 1 carries the file
    // name, so when it comes late the name must be found late too.
    void Parts(const Split& s, const std::vector<unsigned>& order, bool offsets = false) {
        for (unsigned n : order) {
            Part("subject:f.bin", n, static_cast<unsigned>(s.parts.size()), s.parts[n - 1],
                 n == 1 ? "f.bin" : "",
                 offsets ? std::optional<std::int64_t>(s.offsets[n - 1]) : std::nullopt);
        }
    }

    [[nodiscard]] unsigned Finish() {
        // The callback takes joined messages to be read again; these tests join plain files, so it
        // does nothing. The result is 0 when every file is whole.
        return writer_->Finish([](TStream&, const std::string&) {});
    }

    [[nodiscard]] std::vector<std::string> Written() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp_.FsPath() / "out"))
            names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    [[nodiscard]] std::string Out(const std::string& name) const {
        return ReadFile(P("out") + PathDelim + name);
    }

    CliIo io_;
    // Declared before writer_, which is built on it, so that at the end of a test the writer is
    // destroyed first.
    std::unique_ptr<OutputNames> names_;
    std::unique_ptr<JoinWriter> writer_;
    std::string err, out;
};

TEST_F(Join, PartsInAnyOrderGiveTheSameFileByNumberAndByOffset) {
    const Split s = MakeSplit(5, 1000);
    std::vector<unsigned> shuffled{1, 2, 3, 4, 5};
    // The fixed seed gives the same order on every run with one library, and the trace prints that
    // order if a check fails.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(27));
    const std::vector<std::vector<unsigned>> orders = {
        {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, shuffled, {2, 1, 4, 3, 5}};
    for (bool offsets : {false, true}) {
        for (const auto& order : orders) {
            SCOPED_TRACE(::testing::PrintToString(order) + (offsets ? " by offset" : " by number"));
            fs::remove_all(tmp_.FsPath() / "out");
            fs::create_directories(tmp_.FsPath() / "out");
            err.clear();
            out.clear();
            Writer();
            Parts(s, order, offsets);
            EXPECT_EQ(Finish(), 0u);
            EXPECT_EQ(Written(), std::vector<std::string>{"f.bin"});
            EXPECT_EQ(Out("f.bin"), s.whole);
            EXPECT_EQ(out, P("out") + PathDelim + "f.bin\t1000\tuuencode\n");
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(Join, ADuplicateOfAGoodPartIsPassedOverAndOfADamagedOneReplacesIt) {
    const Split s = MakeSplit(3, 300);
    Writer();
    Parts(s, {1, 2});
    // Same length as the good part but other bytes, so the comparison with s.whole would show it
    // if it had been taken.
    Part("subject:f.bin", 2, 3, std::string(s.parts[1].size(), 'x'));
    // Here the damaged copy comes first, so the good one that follows must take its place.
    Part("subject:f.bin", 3, 3, "garbage", "", {}, false);
    Part("subject:f.bin", 3, 3, s.parts[2]);
    EXPECT_EQ(Finish(), 0u);
    EXPECT_EQ(Out("f.bin"), s.whole);
    EXPECT_NE(err.find("in: line 20: part 2 again (first at in: line 20): passed over"), std::string::npos)
        << err;
    EXPECT_NE(err.find("part 3 again: replaces the damaged one"), std::string::npos) << err;
}

TEST_F(Join, ADamagedPartLongerThanItsReplacementLeavesNothingBehind) {
    const Split s = MakeSplit(2, 200);
    for (bool offsets : {false, true}) {
        SCOPED_TRACE(offsets ? "by offset" : "by number");
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        err.clear();
        Writer();
        const std::optional<std::int64_t> at = offsets ? std::optional<std::int64_t>(0) : std::nullopt;
        // Part 2 goes in first, so that with offsets its bytes 100..199 are already there when the
        // damaged part 1 arrives.
        Part("subject:f.bin", 2, 2, s.parts[1], "",
             offsets ? std::optional<std::int64_t>(s.offsets[1]) : std::nullopt);
        // This copy has 250 bytes where the good one has 100. By offset it covers 0..199 and
        // beyond, part 2 included; by number the 150 surplus bytes must simply vanish on
        // replacement.
        Part("subject:f.bin", 1, 2, s.parts[0] + std::string(150, 'x'), "f.bin", at, false);
        Part("subject:f.bin", 1, 2, s.parts[0], "f.bin", at);
        if (offsets) {
            // The damaged copy ran over part 2's bytes: they are gone, and the file is not whole.
            EXPECT_EQ(Finish(), 1u);
            EXPECT_NE(err.find("a damaged part ran over the bytes of another"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(Finish(), 0u) << err;
        EXPECT_EQ(Out("f.bin"), s.whole);
    }
}

TEST_F(Join, AMissingPartKeepsTheRestAsIncompleteAndStrictKeepsNothing) {
    const Split s = MakeSplit(5, 500);
    Writer();
    Parts(s, {1, 3, 5});
    EXPECT_EQ(Finish(), 1u);
    EXPECT_EQ(Written(), std::vector<std::string>{"f.bin.incomplete"});
    // The kept file closes the gaps: parts of 100, 100 and 94 bytes follow each other directly,
    // 294 in all, with no filler for parts 2 and 4.
    EXPECT_EQ(Out("f.bin.incomplete"), s.parts[0] + s.parts[2] + s.parts[4]);
    EXPECT_NE(
        err.find("incomplete, kept as " + P("out") + PathDelim + "f.bin.incomplete: missing parts 2, 4 of 5"),
        std::string::npos)
        << err;
    // An incomplete file is reported in err only; out lists no result for it.
    EXPECT_EQ(out, "");

    fs::remove_all(tmp_.FsPath() / "out");
    fs::create_directories(tmp_.FsPath() / "out");
    err.clear();
    // The first rule is strict, the second the listing without writing that a later test turns on.
    Writer(JoinRules{true, false});
    Parts(s, {5, 4, 2, 1});
    EXPECT_EQ(Finish(), 1u);
    EXPECT_TRUE(Written().empty());
    EXPECT_NE(err.find("incomplete, not written: missing part 3 of 5"), std::string::npos) << err;
}

// Each case feeds parts that spoil the file in one way and names the words expected in err; the
// loop then checks that one file is counted as failed and that nothing stands under the plain
// name.
TEST_F(Join, WhatMakesAFileIncomplete) {
    const Split s = MakeSplit(3, 300);
    struct Case {
        const char* what;
        std::function<void(Join&)> feed;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a damaged part",
         [&](Join& t) {
             t.Parts(s, {1, 3});
             t.Part("subject:f.bin", 2, 3, s.parts[1], "", {}, false);
         },
         "part 2 (in: line 20): line 3: character out of alphabet"},
        {"no part gives the total",
         [&](Join& t) {
             // A total of 0 means that the part does not state one, so even with all three parts
             // present the end of the file is unknown.
             for (unsigned n = 1; n <= 3; ++n)
                 t.Part("subject:f.bin", n, 0, s.parts[n - 1], "f.bin");
         },
         "no part gives the number of parts"},
        {"a part past the total",
         [&](Join& t) {
             // The first three parts set the total to 3; part 4 states none itself and is judged
             // against theirs.
             t.Parts(s, {1, 2, 3});
             t.Part("subject:f.bin", 4, 0, "more");
         },
         "part 4 is past the last"},
        {"a size the parts do not make",
         [&](Join& t) {
             mail::PartResult r;
             // The parts add up to 100 + 103 + 97 = 300 bytes, one short of this size.
             r.fileSize = 301;
             t.Parts(s, {1, 2});
             t.Part("subject:f.bin", 3, 3, s.parts[2], "", {}, true, r);
         },
         "joined 300 bytes, the parts give the size 301"},
        {"a part that does not start where the one before ends",
         [&](Join& t) {
             // Part 1 fills offsets 0..99 and part 2 claims offset 101 instead of 100. The message
             // counts bytes from 1, hence 102 and 101.
             t.Part("subject:f.bin", 1, 2, s.parts[0], "f.bin", 0);
             t.Part("subject:f.bin", 2, 2, s.parts[1], "", static_cast<std::int64_t>(s.parts[0].size()) + 1);
         },
         "part 2 starts at byte 102, not where part 1 ends (101)"},
        {"a CRC-32 of the whole that does not match",
         [&](Join& t) {
             // Each part's own CRC is right and only one bit of the whole file's is flipped, so
             // the failure can come only from the check of the joined file.
             for (unsigned n = 1; n <= 3; ++n) {
                 mail::PartResult r;
                 r.crc32 = Crc32(s.parts[n - 1]);
                 r.fileCrc32 = Crc32(s.whole) ^ 1u;
                 t.Part("subject:f.bin", n, 3, s.parts[n - 1], "f.bin", s.offsets[n - 1], true, r);
             }
         },
         "CRC-32 of the joined file is "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tmp_.FsPath() / "out");
        fs::create_directories(tmp_.FsPath() / "out");
        err.clear();
        Writer();
        c.feed(*this);
        EXPECT_EQ(Finish(), 1u);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        const auto names = Written();
        // The kept remainder may exist under another name; the plain name is reserved for a whole
        // file.
        EXPECT_TRUE(std::find(names.begin(), names.end(), "f.bin") == names.end());
    }
}

TEST_F(Join, TheWholeCrcOfPartsInAnyOrderIsChecked) {
    const Split s = MakeSplit(4, 10000);
    Writer();
    // The parts come as 3, 1, 4, 2, so a CRC run over the bytes as they arrive would not equal
    // that of the whole.
    for (unsigned n : {3u, 1u, 4u, 2u}) {
        mail::PartResult r;
        r.crc32 = Crc32(s.parts[n - 1]);
        r.fileCrc32 = Crc32(s.whole);
        Part("yenc:f.bin:10000", n, 4, s.parts[n - 1], "f.bin", s.offsets[n - 1], true, r);
    }
    EXPECT_EQ(Finish(), 0u) << err;
    EXPECT_EQ(Out("f.bin"), s.whole);
}

TEST_F(Join, Crc32CombineMatchesTheCrcOfTheWhole) {
    const std::string whole = MakeSplit(1, 5000).whole;
    // Cuts at 0 and 5000 leave one side empty, whose CRC is 0; the others try lengths that are
    // odd, even, short and long.
    for (std::size_t cut : {0u, 1u, 7u, 2500u, 4999u, 5000u}) {
        const std::string a = whole.substr(0, cut);
        const std::string b = whole.substr(cut);
        EXPECT_EQ(codec::Crc32Combine(Crc32(a), Crc32(b), b.size()), Crc32(whole)) << cut;
    }
}

TEST_F(Join, ListShowsEachFileWithItsPartsAndWritesNothing) {
    const Split s = MakeSplit(4, 400);
    Writer(JoinRules{false, true});
    // Part 3 is left out, so f.bin is shown with 100 + 103 + 97 = 300 bytes and counts as the one
    // incomplete file, though nothing is written.
    Parts(s, {4, 1, 2});
    Part("subject:g.bin", 1, 1, "abc", "g.bin");
    EXPECT_EQ(Finish(), 1u);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(out, P("out") + PathDelim + "f.bin\t" +
                       std::to_string(s.parts[0].size() + s.parts[1].size() + s.parts[3].size()) +
                       "\tuuencode\tparts 1-2, 4 of 4\tincomplete: missing part 3 of 4\n" + P("out") +
                       PathDelim + "g.bin\t3\tuuencode\tparts 1 of 1\n");
}

TEST_F(Join, AJoinedMessageIsHandedBackToBeReadAgain) {
    const std::string text = "Subject: inner\n\nline one\nline two\nline three\n";
    Writer();
    auto part = [&](unsigned n, const std::string& bytes) {
        mail::PartInfo info;
        info.encoding = mail::Encoding::Raw;
        // Only part 3 states the total, and it is fed first, so the writer must remember it while
        // parts 1 and 2 are still to come.
        info.join = mail::JoinInfo{"partial:id@host", n, n == 3 ? 3u : 0u, {}, {}, true};
        TStream* stream = writer_->Begin(info, "in");
        // On failure this leaves only the lambda, not the test, which then goes on to the checks
        // below.
        ASSERT_NE(stream, nullptr);
        stream->Write(bytes.data(), bytes.size());
        mail::PartResult result;
        result.complete = true;
        writer_->End(info, result);
    };
    // Three pieces of 15 bytes, cut at 15 and 30. The second cut falls inside "line two", so a
    // join that added or lost a line end would show.
    part(3, text.substr(30));
    part(1, text.substr(0, 15));
    part(2, text.substr(15, 15));
    std::string read;
    std::string label;
    // The joined text is read to its end inside the callback, while the stream is at hand;
    // afterwards the output folder must be empty.
    EXPECT_EQ(writer_->Finish([&](TStream& in, const std::string& l) {
        char buf[64];
        for (std::size_t n; (n = in.Read(buf, sizeof buf)) > 0;)
            read.append(buf, n);
        label = l;
    }),
              0u);
    EXPECT_EQ(read, text);
    EXPECT_EQ(label, "message/partial id@host");
    EXPECT_TRUE(Written().empty()) << "the joined message is never left in the folder";
}

} // namespace
} // namespace tarvimo::cli::test
