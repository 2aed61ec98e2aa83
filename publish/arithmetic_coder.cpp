#include "publish/arithmetic_coder.h"

#include <algorithm>
#include <bit>

using namespace arithmetic_coding;

namespace {
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::uint32_t kCodeMask = (1u << kCodeBits) - 1;
// Bits of a 32-bit word above the code space.
constexpr unsigned kSpareBits = 32 - kCodeBits;
}  // namespace

AdaptiveModel::AdaptiveModel(std::size_t symbols, std::uint32_t increment, std::uint32_t limit)
    : increment(increment), limit(limit), frequency(symbols), tree(symbols + 1), topStep(1) {
  while (topStep * 2 <= symbols) topStep *= 2;
  Reset();
}

void AdaptiveModel::Reset() {
  std::fill(frequency.begin(), frequency.end(), std::max<std::uint32_t>(increment, 1));
  BuildTree();
}

void AdaptiveModel::BuildTree() {
  total = 0;
  for (std::size_t i = 1; i < tree.size(); ++i) {
    tree[i] = frequency[i - 1];
    total += frequency[i - 1];
  }
  for (std::size_t i = 1; i < tree.size(); ++i) {
    const std::size_t parent = i + (i & (~i + 1));
    if (parent < tree.size()) tree[parent] += tree[i];
  }
}

std::uint32_t AdaptiveModel::CumulativeBelow(std::size_t symbol) const {
  std::uint32_t sum = 0;
  for (std::size_t i = symbol; i > 0; i &= i - 1) sum += tree[i];
  return sum;
}

std::size_t AdaptiveModel::Find(std::uint32_t target, std::uint32_t& below) const {
  std::size_t symbol = 0;
  std::uint32_t remaining = target;
  for (std::size_t step = topStep; step > 0; step >>= 1) {
    const std::size_t next = symbol + step;
    if (next < tree.size() && tree[next] <= remaining) {
      symbol = next;
      remaining -= tree[next];
    }
  }
  below = target - remaining;
  return symbol;
}

void AdaptiveModel::Update(std::size_t symbol) {
  if (increment == 0) return;
  frequency[symbol] += increment;
  total += increment;
  if (total > limit) {
    for (std::uint32_t& f : frequency) f = (f + 1) >> 1;
    BuildTree();
    return;
  }
  for (std::size_t i = symbol + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += increment;
}

void ArithmeticEncoder::Encode(AdaptiveModel& model, std::size_t symbol) {
  const std::uint32_t below = model.CumulativeBelow(symbol);
  const std::uint32_t frequency = model.Frequency(symbol);
  const std::uint32_t step = range / model.Total();
  low += step * below;
  // The last symbol takes what the integer division left over.
  range = below + frequency < model.Total() ? step * frequency : range - step * below;
  Renormalise();
  model.Update(symbol);
}

// Doubles the range until it exceeds a quarter of the code space. Step by step, each doubling
// emits the top bit when low and high share it, or defers a bit while the range straddles the
// middle; a straddling range keeps straddling, so a renormalisation is a run of shared leading
// bits followed by a run of deferred ones, and both runs are taken at once here.
void ArithmeticEncoder::Renormalise() {
  if (range > kQuarter) return;
  const unsigned rangeWidth = static_cast<unsigned>(std::bit_width(range));
  const unsigned doublings = (std::has_single_bit(range) ? 26u : 25u) - rangeWidth;
  const std::uint32_t high = low + range - 1;
  const std::uint32_t differing = (low ^ high) & (kCodeMask);
  const unsigned sharedBits =
      differing == 0 ? kCodeBits : static_cast<unsigned>(std::countl_zero(differing)) - kSpareBits;
  const unsigned shared = std::min(sharedBits, doublings);
  if (shared > 0) {
    Emit((low >> (kCodeBits - 1)) & 1u);
    PutBits((low >> (kCodeBits - shared)) & ((1u << (shared - 1)) - 1), shared - 1);
    low = static_cast<std::uint32_t>((static_cast<std::uint64_t>(low) << shared) & kCodeMask);
  }
  const unsigned deferred = doublings - shared;
  if (deferred > 0) {
    // Each deferring step takes off a quarter and doubles: the top two bits, 01, drop out.
    pendingBits += deferred;
    low = static_cast<std::uint32_t>((static_cast<std::uint64_t>(low) << deferred) & (kHalf - 1));
  }
  range <<= doublings;
}

void ArithmeticEncoder::Flush() {
  for (unsigned bit = kCodeBits; bit-- > 0;) Emit((low >> bit) & 1u);
  if (bufferedBits > 0) PutBits(0, 8 - bufferedBits);
}

// A bit whose value was open while the range straddled the middle follows as the opposite of
// the next decided bit.
void ArithmeticEncoder::Emit(unsigned bit) {
  PutBits(bit, 1);
  const std::uint32_t opposite = bit != 0 ? 0u : 0xFFFFFFu;
  for (; pendingBits >= 24; pendingBits -= 24) PutBits(opposite, 24);
  if (pendingBits > 0) {
    PutBits(opposite & ((1u << pendingBits) - 1), static_cast<unsigned>(pendingBits));
    pendingBits = 0;
  }
}

void ArithmeticEncoder::PutBits(std::uint32_t value, unsigned count) {
  bitBuffer = (bitBuffer << count) | value;
  bufferedBits += count;
  while (bufferedBits >= 8) {
    bufferedBits -= 8;
    bytes.push_back(static_cast<std::uint8_t>(bitBuffer >> bufferedBits));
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
