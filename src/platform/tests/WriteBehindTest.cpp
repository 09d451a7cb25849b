#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/WriteBehind.h"
#include "support/Exceptions.h"

namespace tarvimo::platform {
namespace {

constexpr std::size_t kBuf = 16;

struct Mode {
    bool threaded;
    const char* name;
};
constexpr Mode kModes[] = {{true, "on its own thread"}, {false, "on the caller's thread"}};

// What a sink saw, by offset; the sink fails for one offset.
struct Device {
    std::mutex mutex;
    std::map<std::int64_t, std::string> written;
    std::int64_t failAt = -1;

    WriteBehind::Sink Sink() {
        return [this](std::int64_t offset, const char* data, std::size_t count) {
            if (offset == failAt)
                throw EInOutError("Disk full");
            std::lock_guard<std::mutex> lock(mutex);
            written[offset] = std::string(data, count);
        };
    }
};

[[nodiscard]] std::string Fill(int i) {
    return std::string(kBuf, static_cast<char>('a' + i % 26));
}

TEST(WriteBehind, EveryBufferIsWrittenAtItsOffsetWithinTheBufferLimit) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Device dev;
        std::set<char*> buffers;
        {
            WriteBehind writer(kBuf, 3, dev.Sink(), mode.threaded);
            for (int i = 0; i < 100; ++i) {
                char* b = writer.Acquire();
                buffers.insert(b);
                std::memcpy(b, Fill(i).data(), kBuf);
                writer.Submit(b, i * static_cast<std::int64_t>(kBuf), kBuf);
            }
            writer.Drain();
            EXPECT_EQ(dev.written.size(), 100u); // Drain waited for all of them
        }
        EXPECT_LE(buffers.size(), 3u);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(dev.written[i * static_cast<std::int64_t>(kBuf)], Fill(i)) << i;
    }
}

// The writing thread, out of work, first watches for more and then sleeps. A buffer queued in
// either state is written without the owner waiting for it: submitted alone after a pause long
// past the watch, each one must reach the device while the owner only looks.
TEST(WriteBehind, ABufferQueuedWhileTheWritingThreadWatchesOrSleepsIsWrittenWithoutADrain) {
    Device dev;
    WriteBehind writer(kBuf, 3, dev.Sink());
    auto seen = [&dev](std::size_t count) {
        for (int tries = 0; tries < 10000; ++tries) {
            {
                std::lock_guard<std::mutex> lock(dev.mutex);
                if (dev.written.size() >= count)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0) // long enough for the watch to end, several times over
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        char* b = writer.Acquire();
        std::memcpy(b, Fill(i).data(), kBuf);
        writer.Submit(b, i * static_cast<std::int64_t>(kBuf), kBuf);
        ASSERT_TRUE(seen(static_cast<std::size_t>(i) + 1)) << "buffer " << i << " was never written";
    }
    writer.Drain();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(dev.written[i * static_cast<std::int64_t>(kBuf)], Fill(i)) << i;
}

// Whenever the failure is noticed, it is raised once; buffers queued before the owner heard of
// it are dropped, those queued after are written.
TEST(WriteBehind, AFailureIsRaisedOnceAndWhatWasQueuedBeforeItsReportIsDropped) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Device dev;
        dev.failAt = 2 * kBuf;
        WriteBehind writer(kBuf, 3, dev.Sink(), mode.threaded);
        int raised = 0;
        std::vector<int> before, after; // submitted before or after the report
        for (int i = 0; i < 12; ++i) {
            try {
                char* b = writer.Acquire();
                std::memcpy(b, Fill(i).data(), kBuf);
                writer.Submit(b, i * static_cast<std::int64_t>(kBuf), kBuf);
                (raised > 0 ? after : before).push_back(i);
            } catch (const EInOutError& e) {
                EXPECT_STREQ(e.what(), "Disk full");
                ++raised;
            }
        }
        try {
            writer.Drain();
        } catch (const EInOutError&) {
            ++raised;
        }
        writer.Drain(); // nothing more to report
        EXPECT_EQ(raised, 1);
        for (const int i : before) {
            const std::int64_t offset = i * static_cast<std::int64_t>(kBuf);
            EXPECT_EQ(dev.written.count(offset), offset < dev.failAt ? 1u : 0u) << i;
        }
        for (const int i : after)
            EXPECT_EQ(dev.written[i * static_cast<std::int64_t>(kBuf)], Fill(i)) << i;
    }
}

} // namespace
} // namespace tarvimo::platform
