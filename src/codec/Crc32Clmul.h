#pragma once
// The carry-less multiplication kernel of CRC-32 (Crc32Clmul.cpp), for Crc32.cpp.
#include <cstddef>
#include <cstdint>

namespace tarvimo::codec {

// Whether this processor (and this build) runs the kernel.
[[nodiscard]] bool ClmulSupported();
// Takes and gives the register state (the CRC inverted); `bytes` is at least 64 and a multiple
// of 16.
[[nodiscard]] std::uint32_t Crc32ClmulState(std::uint32_t state, const std::uint8_t* p, std::size_t bytes);

} // namespace tarvimo::codec
