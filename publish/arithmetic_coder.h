#pragma once

// The stream's adaptive arithmetic coder: 26-bit precision, one coder for the whole stream.
#include <cstdint>
#include <optional>
#include <vector>

#include "publish/byte_stream.h"

namespace arithmetic_coding {
inline constexpr unsigned kCodeBits = 26;
inline constexpr std::uint32_t kHalf = 1u << (kCodeBits - 1);
inline constexpr std::uint32_t kQuarter = 1u << (kCodeBits - 2);
// The range starts at half the code space and is renormalised while it is at most a quarter.
inline constexpr std::uint32_t kInitialRange = kHalf;
}  // namespace arithmetic_coding

// An adaptive frequency table. Symbols are numbered from 0 here. Cumulative frequencies come
// from a binary indexed tree, so models of 128 symbols cost a few steps per symbol.
class AdaptiveModel {
 public:
  // An increment of 0 makes a fixed table of equal frequencies.
  AdaptiveModel(std::size_t symbols, std::uint32_t increment, std::uint32_t limit);

  void Reset();
  std::uint32_t Total() const { return total; }
  std::uint32_t Frequency(std::size_t symbol) const { return frequency[symbol]; }
  std::uint32_t CumulativeBelow(std::size_t symbol) const;
  // The symbol whose cumulative span holds `target` (below Total()); `below` gets its start.
  std::size_t Find(std::uint32_t target, std::uint32_t& below) const;
  // Counts a coded symbol; halves the table, rounding up, once the total passes the limit.
  void Update(std::size_t symbol);

 private:
  std::uint32_t increment;
  std::uint32_t limit;
  std::uint32_t total = 0;
  std::vector<std::uint32_t> frequency;
  std::vector<std::uint32_t> tree;  // tree[i] sums frequency[i - (i & -i) .. i - 1]
  std::size_t topStep;              // largest power of two not above the symbol count

  void BuildTree();
};

class ArithmeticEncoder {
 public:
  void Encode(AdaptiveModel& model, std::size_t symbol);
  // Writes the 26 bits of the low end and pads the last byte with zero bits.
  void Flush();
  // Whole bytes coded so far; the caller takes them away as it writes them out.
  std::vector<std::uint8_t>& Bytes() { return bytes; }

 private:
  void Renormalise();
  void Emit(unsigned bit);
  // Appends up to 24 bits, the last one in the lowest bit of `value`.
  void PutBits(std::uint32_t value, unsigned count);

  std::uint32_t low = 0;
  std::uint32_t range = arithmetic_coding::kInitialRange;
  std::uint64_t pendingBits = 0;
  std::uint32_t bitBuffer = 0;  // the last `bufferedBits` bits not yet in whole bytes
  unsigned bufferedBits = 0;
  std::vector<std::uint8_t> bytes;
};

// Bits of the stream, most significant first, from a byte source.
class BitReader {
 public:
  explicit BitReader(ByteSource& source);

  // The next whole byte; only valid before any bit is taken. Nothing at the end of the input.
  std::optional<std::uint8_t> NextByte();
  // The next bit; past the end of the input it is 0 and Overrun() turns true.
  unsigned NextBit();
  bool Overrun() const { return overrun; }
  bool ReadFailed() const { return readFailed; }
  // True when the rest of the current byte is zero and no byte follows.
  bool AtPaddedEnd();

 private:
  bool Refill();

  ByteSource& source;
  std::vector<std::uint8_t> buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  unsigned bitInByte = 0;
  bool overrun = false;
  bool readFailed = false;
};

class ArithmeticDecoder {
 public:
  explicit ArithmeticDecoder(BitReader& bits);

  std::size_t Decode(AdaptiveModel& model);
  // A well-formed stream keeps the code value inside the current range.
  bool InRange() const { return value < range; }
  // After the last symbol of a well-formed stream the code value sits exactly at the low end.
  bool AtLowEnd() const { return value == 0; }

 private:
  BitReader& bits;
  std::uint32_t range = arithmetic_coding::kInitialRange;
  std::uint32_t value = 0;
};
