#pragma once
// The marks behind RemoveTemporariesOnInterrupt (Interrupts.h): a fixed table of system paths
// that a signal handler can walk without taking a lock or touching the heap. Not for use above
// the platform layer.
#include <string>

namespace tarvimo::platform::detail {

#ifdef _WIN32
using SystemChar = wchar_t;
#else
using SystemChar = char;
#endif

// Marks one file for removal on an interrupt, for as long as the mark lives. A path too long
// for the table, or a full table, goes unmarked: the file is then only removed by its owner.
class TemporaryMark {
public:
    TemporaryMark() = default;
    explicit TemporaryMark(const std::basic_string<SystemChar>& path) { Set(path); }
    ~TemporaryMark() { Clear(); }
    TemporaryMark(const TemporaryMark&) = delete;
    TemporaryMark& operator=(const TemporaryMark&) = delete;

    void Set(const std::basic_string<SystemChar>& path);
    void Clear();

private:
    int slot_ = -1;
};

// Removes every marked file; async-signal-safe on POSIX.
void RemoveMarkedFiles();

} // namespace tarvimo::platform::detail
