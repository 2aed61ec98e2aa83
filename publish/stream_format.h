#pragma once

// Facts of the compressed index stream that the compressor and the decoder share.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace stream_format {

inline constexpr std::array<std::uint8_t, 4> kHeader = {'l', 'b', 'r', 'l'};

// The decoder's bound on a block; the compressor closes a block once it holds more than
// kBlockFillLimit bytes, which always leaves room for the next run unit.
inline constexpr std::size_t kBlockCapacity = 900000;
inline constexpr std::size_t kBlockFillLimit = kBlockCapacity - 20;

// Runs of kRunCountFrom to kLongestRun equal bytes become kRunCountFrom copies and a count byte.
inline constexpr std::size_t kRunCountFrom = 4;
inline constexpr std::size_t kLongestRun = 255;

// Appended to the last block; it carries no input byte.
inline constexpr std::uint8_t kEndMarker = '*';

// Adds `delta` (modulo 256) to the block's spot positions, which break up long repetitions
// before sorting. The last byte of a block is never spotted.
void SpotBlock(std::span<std::uint8_t> block, std::uint8_t delta);

// CRC-32 of the input bytes, most significant bit first, as the stream's trailer carries it.
class StreamCrc {
 public:
  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::uint8_t byte, std::size_t times);
  std::uint32_t Value() const { return ~crc; }

 private:
  std::uint32_t crc = 0xFFFFFFFFu;
};

}  // namespace stream_format
