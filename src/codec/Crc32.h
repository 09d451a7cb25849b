#pragma once
// CRC-32 as zlib, PNG and yEnc compute it: the reflected polynomial 0xEDB88320, all ones at the
// start and inverted at the end. Values chain: Crc32(Crc32(0, a), b) is the CRC of a then b.
#include <cstddef>
#include <cstdint>

namespace tarvimo::codec {

// The CRC of `bytes` bytes at `data` following `crc`, the CRC of what came before (0 at the
// start): by carry-less multiplication where the processor has it, else as Crc32Slicing.
[[nodiscard]] std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t bytes);

// The same eight bytes a step by table lookups, on any processor.
[[nodiscard]] std::uint32_t Crc32Slicing(std::uint32_t crc, const void* data, std::size_t bytes);

// The same one byte a step: the reference the fast version is tested against.
[[nodiscard]] std::uint32_t Crc32Bytewise(std::uint32_t crc, const void* data, std::size_t bytes);

// The CRC of a then b from the CRC of each and the length of b, without their bytes: parts of
// a file that arrive in any order still give the whole file's CRC.
[[nodiscard]] std::uint32_t Crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t bytesB);

} // namespace tarvimo::codec
