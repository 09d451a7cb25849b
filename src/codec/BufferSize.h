#pragma once
// The size of the fast path's buffers: its read-ahead, its output buffer and its encoding
// batch. Large by default, for throughput on large files. Tests and the fuzz targets set it
// small, so that short inputs cross buffer ends too and a run does not pay for large buffers.
#include <cstddef>

namespace tarvimo::codec {

inline constexpr std::size_t kDefaultFastBuffer = 128 * 1024;
// Room for a decoded line and what a line kernel may write past it, and for a batch of
// several lines.
inline constexpr std::size_t kMinFastBuffer = 256;

[[nodiscard]] std::size_t FastBufferBytes();
// Holds for the runs that start after it; 0 restores the default. Below kMinFastBuffer it
// gives kMinFastBuffer.
void SetFastBufferBytes(std::size_t bytes);

} // namespace tarvimo::codec
