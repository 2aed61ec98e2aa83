/*
 * Builds the stream's models. These are a byte model for 32-bit words with increment 0, the basis
 * model of run and range symbols, and seven range models for the offsets within each value range.
 * Block models are reset per block while the word model persists. Words travel as four byte
 * symbols, most significant first.
 */
#include "publish/symbol_models.h"

namespace {
constexpr std::uint32_t kWordModelLimit = 256;
constexpr std::uint32_t kBlockModelLimit = 1000;
constexpr std::uint32_t kBasisIncrement = 12;
// Increments of range models 1..7 (values 2-3, 4-7, ..., 128-255).
constexpr std::array<std::uint32_t, symbol_models::kRangeCount> kRangeIncrements = {4, 3, 3, 3,
                                                                                    3, 2, 1};

// Model k covers 2^(k+1) offsets. Index 0 serves values 2-3 with 2 offsets and increment 4; index
// 6 serves 128-255 with 128 offsets and increment 1.
AdaptiveModel RangeModel(std::size_t k) {
  return AdaptiveModel(std::size_t{1} << (k + 1), kRangeIncrements[k], kBlockModelLimit);
}
}  // namespace

StreamModels::StreamModels()
    : word(256, 0, kWordModelLimit),
      basis(symbol_models::kBasisSymbols, kBasisIncrement, kBlockModelLimit),
      ranges{RangeModel(0), RangeModel(1), RangeModel(2), RangeModel(3),
             RangeModel(4), RangeModel(5), RangeModel(6)} {}

void StreamModels::ResetBlockModels() {
  basis.Reset();
  for (AdaptiveModel& model : ranges) model.Reset();
}

void EncodeWord(ArithmeticEncoder& encoder, StreamModels& models, std::uint32_t word) {
  // Bits 31-24 go first, matching DecodeWord's shift-left assembly; for example, 0x01020304 is
  // sent as 1, 2, 3, 4.
  for (int shift = 24; shift >= 0; shift -= 8) encoder.Encode(models.word, (word >> shift) & 0xFFu);
}

std::uint32_t DecodeWord(ArithmeticDecoder& decoder, StreamModels& models) {
  std::uint32_t word = 0;
  for (int byte = 0; byte < 4; ++byte) {
    word = (word << 8) | static_cast<std::uint32_t>(decoder.Decode(models.word));
  }
  return word;
}
