#pragma once
// Full write buffers go to the device on a thread of their own, so the owner reads and codes
// the next buffer while the system copies the last one into the file cache: a converter's
// wall time becomes the longer of the two instead of their sum.
//
// A failure of a queued write is kept and raised on the owner's thread by its next call (or
// by Drain, which the owner's Flush calls before anyone reports success). Writes queued
// behind a failed one are dropped: they would land past a gap.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvimo::platform {

class WriteBehind {
public:
    // Called on the writing thread, one buffer at a time, in the order submitted.
    using Sink = std::function<void(std::int64_t offset, const char* data, std::size_t count)>;

    // threaded false: each buffer is written on the caller's thread as it is queued, with the
    // same results; also what happens when no thread can be started.
    WriteBehind(std::size_t bufferSize, std::size_t maxBuffers, Sink sink, bool threaded = true);
    // Writes what is still queued and ends the thread. Failures found then are lost: owners
    // Drain first whenever they can report.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A free buffer, made on demand up to maxBuffers; waits while all of them are queued.
    // Raises a queued write's failure instead.
    [[nodiscard]] char* Acquire();
    // Queues count bytes of a buffer from Acquire for offset; the buffer is not the owner's
    // any more. The thread starts with the first buffer queued, so small files never start it.
    void Submit(char* buffer, std::int64_t offset, std::size_t count);
    // Waits until every queued write is done; raises the first failure among them, once.
    void Drain();
    // Raises a failure already known, without waiting; cheap enough for every small write.
    void RaiseFailure() {
        if (failed_.load(std::memory_order_acquire))
            RaiseFailureLocked();
    }

private:
    struct Job {
        char* data;
        std::int64_t offset;
        std::size_t count;
        std::uint64_t seq;
    };

    void Run();
    // Without the lock: whether work was queued within a moment.
    [[nodiscard]] bool WatchForWork() const;
    void WriteFront(std::unique_lock<std::mutex>& lock);
    void RaiseFailureLocked();
    void RaiseIfFailed(std::unique_lock<std::mutex>& lock);
    [[nodiscard]] bool OwnerMayGoOn() const;

    const std::size_t bufferSize_;
    const std::size_t maxBuffers_;
    const Sink sink_;

    std::mutex mutex_;
    std::condition_variable queued_; // the writing thread waits here for work
    std::condition_variable freed_;  // the owner waits here for buffers or the end of the queue
    // What the owner waits for, so the writing thread wakes it only when that has come: a
    // wake-up per buffer costs more than the copy of a small buffer.
    enum class Waiting : std::uint8_t { nothing, buffers, drained } waiting_ = Waiting::nothing;
    std::deque<Job> queue_;                  // the front one is being written until it is popped
    std::atomic<std::size_t> queuedJobs_{0}; // queue_.size(), for WatchForWork
    std::vector<char*> free_;
    std::vector<std::unique_ptr<char[]>> storage_;
    std::uint64_t submitted_ = 0;
    std::uint64_t dropBelow_ = 0; // jobs submitted before the owner was told of a failure
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
    bool stop_ = false;
    int skipWatches_ = 0; // the writing thread's own
    bool threaded_;
    std::thread thread_;
};

} // namespace tarvimo::platform
