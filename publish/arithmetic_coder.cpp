#include "publish/arithmetic_coder.h"

#include <algorithm>

using namespace arithmetic_coding;

namespace {
constexpr std::size_t kReadChunk = 1 << 16;
}

AdaptiveModel::AdaptiveModel(std::size_t symbols, std::uint32_t increment, std::uint32_t limit)
    : increment(increment), limit(limit), frequency(symbols) {
  Reset();
}

void AdaptiveModel::Reset() {
  std::fill(frequency.begin(), frequency.end(), std::max<std::uint32_t>(increment, 1));
  total = static_cast<std::uint32_t>(frequency.size()) * frequency.front();
}

std::uint32_t AdaptiveModel::CumulativeBelow(std::size_t symbol) const {
  std::uint32_t sum = 0;
  for (std::size_t s = 0; s < symbol; ++s) sum += frequency[s];
  return sum;
}

std::size_t AdaptiveModel::Find(std::uint32_t target, std::uint32_t& below) const {
  std::uint32_t sum = 0;
  std::size_t symbol = 0;
  while (sum + frequency[symbol] <= target) sum += frequency[symbol++];
  below = sum;
  return symbol;
}

void AdaptiveModel::Update(std::size_t symbol) {
  frequency[symbol] += increment;
  total += increment;
  if (total <= limit) return;
  total = 0;
  for (std::uint32_t& f : frequency) {
    f = (f + 1) >> 1;
    total += f;
  }
}

void ArithmeticEncoder::Encode(AdaptiveModel& model, std::size_t symbol) {
  const std::uint32_t below = model.CumulativeBelow(symbol);
  const std::uint32_t frequency = model.Frequency(symbol);
  const std::uint32_t step = range / model.Total();
  low += step * below;
  // The last symbol takes what the integer division left over.
  range = below + frequency < model.Total() ? step * frequency : range - step * below;
  while (range <= kQuarter) {
    if (low + range <= kHalf) {
      Emit(0);
    } else if (low >= kHalf) {
      Emit(1);
      low -= kHalf;
    } else {
      ++pendingBits;
      low -= kQuarter;
    }
    low <<= 1;
    range <<= 1;
  }
  model.Update(symbol);
}

void ArithmeticEncoder::Flush() {
  for (unsigned bit = kCodeBits; bit-- > 0;) Emit((low >> bit) & 1u);
  if (partialBits > 0) {
    bytes.push_back(static_cast<std::uint8_t>(partialByte << (8 - partialBits)));
    partialByte = 0;
    partialBits = 0;
  }
}

// A bit whose value was open while the range straddled the middle follows as the opposite of
// the next decided bit.
void ArithmeticEncoder::Emit(unsigned bit) {
  PutBit(bit);
  for (; pendingBits > 0; --pendingBits) PutBit(bit ^ 1u);
}

void ArithmeticEncoder::PutBit(unsigned bit) {
  partialByte = (partialByte << 1) | bit;
  if (++partialBits == 8) {
    bytes.push_back(static_cast<std::uint8_t>(partialByte));
    partialByte = 0;
    partialBits = 0;
  }
}

BitReader::BitReader(ByteSource& source) : source(source), buffer(kReadChunk) {}

bool BitReader::Refill() {
  if (readFailed) return false;
  const std::optional<std::size_t> count = source.Read(buffer);
  if (!count) readFailed = true;
  position = 0;
  length = count.value_or(0);
  return length > 0;
}

std::optional<std::uint8_t> BitReader::NextByte() {
  if (position == length && !Refill()) return std::nullopt;
  return buffer[position++];
}

unsigned BitReader::NextBit() {
  if (position == length && !Refill()) {
    overrun = true;
    return 0;
  }
  const unsigned bit = (buffer[position] >> (7 - bitInByte)) & 1u;
  if (++bitInByte == 8) {
    bitInByte = 0;
    ++position;
  }
  return bit;
}

bool BitReader::AtPaddedEnd() {
  if (overrun || readFailed) return false;
  if (bitInByte > 0) {
    const unsigned restMask = (1u << (8 - bitInByte)) - 1;
    if ((buffer[position] & restMask) != 0) return false;
    ++position;
    bitInByte = 0;
  }
  return position == length && !Refill() && !readFailed;
}

ArithmeticDecoder::ArithmeticDecoder(BitReader& bits) : bits(bits) {
  for (unsigned i = 0; i < kCodeBits; ++i) value = (value << 1) | bits.NextBit();
}

std::size_t ArithmeticDecoder::Decode(AdaptiveModel& model) {
  // A damaged stream can put the value outside the range; the caller rejects the stream then,
  // and until it does the coder stays put.
  if (!InRange()) return 0;
  const std::uint32_t total = model.Total();
  const std::uint32_t step = range / total;
  const std::uint32_t target = std::min(total - 1, value / step);
  std::uint32_t below = 0;
  const std::size_t symbol = model.Find(target, below);
  const std::uint32_t frequency = model.Frequency(symbol);
  value -= step * below;
  range = below + frequency < total ? step * frequency : range - step * below;
  if (InRange()) {
    while (range <= kQuarter) {
      range <<= 1;
      value = (value << 1) | bits.NextBit();
    }
  }
  model.Update(symbol);
  return symbol;
}
