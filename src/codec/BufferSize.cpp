/*
 * Holds one buffer size for the whole process in an atomic, so threads may read and set it at once
 * without a data race.
 */
#include "BufferSize.h"

#include <algorithm>
#include <atomic>

namespace tarvimo::codec {

namespace {
std::atomic<std::size_t> fastBufferBytes{kDefaultFastBuffer};
}

std::size_t FastBufferBytes() {
    return fastBufferBytes.load(std::memory_order_relaxed);
}

void SetFastBufferBytes(std::size_t bytes) {
    fastBufferBytes.store(bytes == 0 ? kDefaultFastBuffer : std::max(bytes, kMinFastBuffer),
                          std::memory_order_relaxed);
}

} // namespace tarvimo::codec
