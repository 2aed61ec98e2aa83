/*
 * Holds the CRC and the block spotting that the compressor and the decoder share. The CRC table is
 * computed at compile time, most significant bit first, and StreamCrc shifts each byte through it.
 * SpotBlock adds a delta at positions about 8000 bytes apart, with the spacing varied by a fixed
 * cycle of digits.
 */
#include "publish/stream_format.h"

namespace stream_format {
namespace {

constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7u;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 0x80000000u) != 0 ? (value << 1) ^ kCrcPolynomial : value << 1;
    }
    table[i] = value;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Spot positions start here and step by about this much; the step varies by 17 times
// (digit - 5), the digit walking the fixed cycle below.
constexpr std::size_t kFirstSpot = 8000;
constexpr std::size_t kSpotStep = 8000;
constexpr std::size_t kSpotStepScale = 17;
constexpr std::size_t kSpotStepMiddle = 5;

constexpr unsigned NextSpotDigit(unsigned digit) {
  switch (digit) {
    case 1:
      return 4;
    case 4:
      return 5;
    case 5:
      return 9;
    case 9:
      return 2;
    case 2:
      return 6;
    case 6:
      return 7;
    case 7:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

void SpotBlock(std::span<std::uint8_t> block, std::uint8_t delta) {
  unsigned digit = 1;
  // The first spot is at 8000. The digit then steps 1, 4, 5, 9, 2, 6, 7, 3 and back to 1, so
  // positions run 8000, 15983 (8000 + 8000 + 17·4 − 85), 23983, 32051. Blocks under 8002 bytes get
  // no spot, and the loop bound keeps the last byte untouched.
  for (std::size_t position = kFirstSpot; position + 1 < block.size();) {
    block[position] = static_cast<std::uint8_t>(block[position] + delta);
    digit = NextSpotDigit(digit);
    position = position + kSpotStep + kSpotStepScale * digit - kSpotStepScale * kSpotStepMiddle;
  }
}

void StreamCrc::Update(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
}

// Feeds the same byte `times` times, which gives the same CRC as passing a run's bytes one by one.
void StreamCrc::Update(std::uint8_t byte, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
}

}  // namespace stream_format
