#pragma once
// Small pieces both coding paths share: checked writes, the read-failure error, and the
// making of one encoded line.
#include <array>
#include <cstddef>
#include <cstdint>

#include "../support/Stream.h"
#include "TextCodec.h"

namespace tarvimo::codec {

inline constexpr std::size_t kLineBytes = 45;
// Count character + 60 characters + CR LF.
inline constexpr std::size_t kMaxLineChars = 1 + 60 + 2;

// Writes all count bytes or raises EInOutError: a short write never passes unnoticed.
void WriteAll(TStream& stream, const void* buffer, std::size_t count);

// Raised when a stream delivers nothing at pos while pos is still below its size.
[[noreturn]] void ThrowReadStalled(std::int64_t pos);

// Fills block with up to want bytes by as many reads as it takes, stopping at the end of the
// stream. A read that gives nothing before the end raises EInOutError. Every read's bytes
// are counted in `got` before the next read, so a caller that catches a failure knows them.
void FillBlock(TStream& stream, std::uint8_t* block, std::size_t want, std::size_t& got);

// One encoded line of n bytes (1..45) with its CR LF; returns the number of characters.
[[nodiscard]] std::size_t MakeLine(const std::uint8_t* block, std::size_t n,
                                   const std::array<char, 64>& alphabet, UUMethods method, char* out);

} // namespace tarvimo::codec
