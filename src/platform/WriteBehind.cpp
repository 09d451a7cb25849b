#include "WriteBehind.h"

#include <chrono>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <initializer_list>

#include <pthread.h>
#endif

namespace tarvimo::platform {
namespace {

// Interrupts go to the thread that owns the outputs, which holds them off while a file is put
// in place (SafeOutput_posix.cpp); this thread only writes bytes.
void LeaveInterruptsToTheOwner() {
#ifndef _WIN32
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, sig);
    (void)::pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
}

// The writing thread that runs out of work watches the queue this long before it sleeps. The
// owner fills a buffer in about the time the system takes to copy one into the file cache, so
// the next one is mostly queued within the moment; a sleep and a wake-up per buffer (a system
// call on each side, and the owner's is on the path every byte takes) cost more than the watch.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(100);

// After a watch that saw no work (an owner slower than the device), this many times out of work
// go to sleep at once: the watch costs a slow owner's machine little.
constexpr int kSkipAfterIdleWatch = 8;

// A hint to the processor that this is a wait loop.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

WriteBehind::WriteBehind(std::size_t bufferSize, std::size_t maxBuffers, Sink sink, bool threaded)
    : bufferSize_(bufferSize), maxBuffers_(maxBuffers < 1 ? 1 : maxBuffers), sink_(std::move(sink)),
      threaded_(threaded) {}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    queued_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void WriteBehind::RaiseIfFailed(std::unique_lock<std::mutex>& lock) {
    if (!failure_)
        return;
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    dropBelow_ = submitted_;
    failed_.store(false, std::memory_order_release);
    lock.unlock();
    std::rethrow_exception(failure);
}

void WriteBehind::RaiseFailureLocked() {
    std::unique_lock<std::mutex> lock(mutex_);
    RaiseIfFailed(lock);
}

char* WriteBehind::Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    RaiseIfFailed(lock);
    if (free_.empty() && storage_.size() < maxBuffers_) {
        storage_.push_back(std::make_unique_for_overwrite<char[]>(bufferSize_));
        return storage_.back().get();
    }
    if (free_.empty()) {
        // Once it has to wait, the owner waits for half the buffers: the writing thread still has
        // the other half queued, and the owner is woken once per half instead of once per buffer.
        waiting_ = Waiting::buffers;
        freed_.wait(lock, [this] { return OwnerMayGoOn(); });
        waiting_ = Waiting::nothing;
        RaiseIfFailed(lock);
    }
    char* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void WriteBehind::Submit(char* buffer, std::int64_t offset, std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(Job{buffer, offset, count, submitted_++});
    queuedJobs_.store(queue_.size(), std::memory_order_relaxed);
    if (threaded_ && !thread_.joinable()) {
        try {
            thread_ = std::thread([this] {
                LeaveInterruptsToTheOwner();
                Run();
            });
        } catch (const std::system_error&) {
            threaded_ = false; // the system has no thread to give: write here instead
        }
    }
    if (!threaded_) {
        WriteFront(lock);
        return;
    }
    lock.unlock();
    queued_.notify_one();
}

void WriteBehind::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = Waiting::drained;
    freed_.wait(lock, [this] { return OwnerMayGoOn(); });
    waiting_ = Waiting::nothing;
    RaiseIfFailed(lock);
}

bool WriteBehind::WatchForWork() const {
    // On one processor the watch would only keep the owner from running.
    static const bool watch = std::thread::hardware_concurrency() > 1;
    if (!watch)
        return false;
    const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (queuedJobs_.load(std::memory_order_relaxed) != 0)
                return true;
            Relax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
}

void WriteBehind::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (queue_.empty() && !stop_) {
            if (skipWatches_ > 0) {
                --skipWatches_;
            } else {
                lock.unlock();
                if (!WatchForWork())
                    skipWatches_ = kSkipAfterIdleWatch;
                lock.lock();
            }
        }
        queued_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopped, nothing left
        WriteFront(lock);
    }
}

// Writes (or drops) the front job with the lock released; it leaves the queue only when done,
// so Drain waits for it.
void WriteBehind::WriteFront(std::unique_lock<std::mutex>& lock) {
    const Job job = queue_.front();
    // Whatever the owner queued before it heard of a failure is dropped.
    const bool drop = failure_ != nullptr || job.seq < dropBelow_;
    lock.unlock();
    std::exception_ptr failure;
    if (!drop) {
        try {
            sink_(job.offset, job.data, job.count);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    lock.lock();
    queue_.pop_front();
    queuedJobs_.store(queue_.size(), std::memory_order_relaxed);
    free_.push_back(job.data);
    if (failure && !failure_) {
        failure_ = failure;
        failed_.store(true, std::memory_order_release);
    }
    if (waiting_ != Waiting::nothing && OwnerMayGoOn())
        freed_.notify_one();
}

bool WriteBehind::OwnerMayGoOn() const {
    if (failure_)
        return true;
    switch (waiting_) {
    case Waiting::buffers:
        return free_.size() >= (maxBuffers_ + 1) / 2;
    case Waiting::drained:
        return queue_.empty();
    case Waiting::nothing:
        break;
    }
    return true;
}

} // namespace tarvimo::platform
