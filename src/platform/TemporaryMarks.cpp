#include "TemporaryMarks.h"

#include <array>
#include <atomic>
#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tarvimo::platform::detail {
namespace {

// A run has at most a temporary and a claim open at once per output; the table leaves room for
// more without growing, which a handler could not follow.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathChars = 4096;

enum SlotState : int { kFree, kFilling, kMarked };

struct Slot {
    std::atomic<int> state{kFree};
    std::array<SystemChar, kPathChars> path{};
};

std::array<Slot, kSlots>& Slots() {
    static std::array<Slot, kSlots> slots;
    return slots;
}

void RemoveFile(const SystemChar* path) {
#ifdef _WIN32
    ::DeleteFileW(path);
#else
    ::unlink(path);
#endif
}

} // namespace

void TemporaryMark::Set(const std::basic_string<SystemChar>& path) {
    Clear();
    if (path.size() >= kPathChars)
        return;
    auto& slots = Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        path.copy(slots[i].path.data(), path.size());
        slots[i].path[path.size()] = SystemChar{};
        slots[i].state.store(kMarked);
        slot_ = static_cast<int>(i);
        return;
    }
}

void TemporaryMark::Clear() {
    if (slot_ < 0)
        return;
    Slots()[static_cast<std::size_t>(slot_)].state.store(kFree);
    slot_ = -1;
}

void RemoveMarkedFiles() {
    for (Slot& slot : Slots())
        if (slot.state.load() == kMarked)
            RemoveFile(slot.path.data());
}

} // namespace tarvimo::platform::detail
