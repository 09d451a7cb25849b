// The counting input: what it reports, when, and that it changes nothing it passes on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Exceptions.h"
#include "support/ProgressStream.h"

namespace tarvimo {
namespace {

// One report as the callback received it; the defaulted comparison lets whole lists of reports be
// checked with EXPECT_EQ.
struct Seen {
    std::int64_t done;
    std::int64_t total;
    bool operator==(const Seen&) const = default;
};

// Reads `bytes` through a progress stream in reads of `piece`, the clock moving `step` ms
// before each read; what was reported, and the bytes read.
std::pair<std::vector<Seen>, std::string> ReadThrough(const std::string& bytes, std::size_t piece,
                                                      std::int64_t step, std::int64_t interval) {
    TMemoryStream inner(bytes);
    std::int64_t now = 0;
    std::vector<Seen> seen;
    // The stream holds callbacks that refer to now and seen, so both are declared before it and
    // outlive it.
    ProgressStream s(
        inner, inner.Size(), [&now] { return now; }, interval,
        [&seen](std::int64_t done, std::int64_t total) {
            seen.push_back({done, total});
        });
    std::string out;
    std::string buf(piece, '\0');
    for (;;) {
        // The clock moves before the read, so the first read already happens at `step` and not at
        // 0.
        now += step;
        // The last piece may be short, so only the n bytes really read are appended; a read of 0
        // is the end.
        const std::size_t n = s.Read(buf.data(), buf.size());
        if (n == 0)
            break;
        out.append(buf.data(), n);
    }
    return {seen, out};
}

TEST(ProgressStreamTest, ReportsRisingCountsNoMoreOftenThanItsInterval) {
    const std::string bytes(10 * ProgressStream::kCheckBytes, 'x');
    const auto k = static_cast<std::int64_t>(ProgressStream::kCheckBytes);
    const std::int64_t total = 10 * k;
    struct Case {
        const char* name;
        std::size_t piece;
        std::int64_t step;
        std::int64_t interval;
        std::vector<Seen> expected;
    };
    // In the second case the reads come at 20, 40 and 60 ms, and 60 is the first to pass the
    // interval of 50. The next reports follow at 120 and 180. The tenth read, at 200, is only 20
    // ms after the last report, so the end of the input goes unreported. In the small-read case
    // time is due at each read, but four quarter reads are needed for each report.
    const Case cases[] = {
        {"every read due",
         ProgressStream::kCheckBytes,
         100,
         50,
         {{k, total},
          {2 * k, total},
          {3 * k, total},
          {4 * k, total},
          {5 * k, total},
          {6 * k, total},
          {7 * k, total},
          {8 * k, total},
          {9 * k, total},
          {10 * k, total}}},
        {"every third read due",
         ProgressStream::kCheckBytes,
         20,
         50,
         {{3 * k, total}, {6 * k, total}, {9 * k, total}}},
        {"clock standing still", ProgressStream::kCheckBytes, 0, 50, {}},
        // Small reads consult the clock only once a whole check's worth has come.
        {"small reads",
         ProgressStream::kCheckBytes / 4,
         100,
         50,
         {{k, total},
          {2 * k, total},
          {3 * k, total},
          {4 * k, total},
          {5 * k, total},
          {6 * k, total},
          {7 * k, total},
          {8 * k, total},
          {9 * k, total},
          {10 * k, total}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [seen, out] = ReadThrough(bytes, c.piece, c.step, c.interval);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(out, bytes);
    }
}

TEST(ProgressStreamTest, ASmallInputReportsNothing) {
    // The clock gains 1000 ms per read against an interval of 50, so time would allow a report;
    // the 11 bytes are too few to have the clock consulted.
    const auto [seen, out] = ReadThrough("short input", 4, 1000, 50);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(out, "short input");
}

TEST(ProgressStreamTest, MutedReportsNothingMore) {
    TMemoryStream inner(std::string(4 * ProgressStream::kCheckBytes, 'y'));
    std::int64_t now = 0;
    int reports = 0;
    // The total of -1 must reach the callback unchanged.
    ProgressStream s(
        inner, -1, [&now] { return now; }, 10,
        [&reports](std::int64_t, std::int64_t total) {
            EXPECT_EQ(total, -1);
            ++reports;
        });
    std::string buf(ProgressStream::kCheckBytes, '\0');
    now += 100;
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    EXPECT_EQ(reports, 1);
    s.Mute();
    // The second read is as due as the first, a full check's worth of bytes and 100 ms later, so
    // only Mute can keep the count at 1.
    now += 100;
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    EXPECT_EQ(reports, 1);
}

// The line reader reads past its line end and steps back: the position is what counts.
TEST(ProgressStreamTest, ReportsThePositionAfterStepsBack) {
    const auto k = static_cast<std::int64_t>(ProgressStream::kCheckBytes);
    TMemoryStream inner(std::string(4 * k, 'z'));
    std::int64_t now = 0;
    std::vector<std::int64_t> seen;
    ProgressStream s(
        inner, inner.Size(), [&now] { return now; }, 10,
        [&seen](std::int64_t done, std::int64_t) { seen.push_back(done); });
    // Two checks' worth per read makes each of the first two reads due, with the clock 100 ms on
    // against an interval of 10.
    std::string buf(2 * k, '\0');
    now += 100;
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    // Reading 2k bytes from k + 10 ends at 3k + 10. A plain sum of the bytes read would give 4k
    // instead.
    s.SetPosition(k + 10);
    now += 100;
    ASSERT_EQ(s.Read(buf.data(), buf.size()), buf.size());
    s.SetPosition(k); // a step back behind what was reported is never reported as going back
    now += 100;
    // This read ends at 2k, behind the 3k + 10 already reported, so the report repeats the higher
    // figure.
    ASSERT_EQ(s.Read(buf.data(), k), static_cast<std::size_t>(k));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{2 * k, 3 * k + 10, 3 * k + 10}));
}

TEST(ProgressStreamTest, PassesEveryOtherCallThrough) {
    TMemoryStream inner;
    ProgressStream s(
        inner, 0, [] { return 0; }, 50, [](std::int64_t, std::int64_t) {});
    // The write moves the shared position to 6, so the test steps back to 2 before it reads
    // "cdef".
    EXPECT_EQ(s.Write("abcdef", 6), 6u);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(2);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_TRUE(s.WriteSpace(1).empty()); // the memory stream lends none
    // The memory stream raises this error for a negative position, and it must come out through
    // the wrapper.
    EXPECT_THROW(s.SetPosition(-1), EInOutError);
}

} // namespace
} // namespace tarvimo
