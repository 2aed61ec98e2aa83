#pragma once

// The models of the stream and the symbols of the "basis" model, numbered from 0.
#include <array>
#include <cstddef>
#include <cstdint>

#include "publish/arithmetic_coder.h"

namespace symbol_models {

// Zero runs are written as bijective base-2 numbers, most significant digit first: RUNB is the
// digit 1 and RUNA the digit 2.
inline constexpr std::size_t kRunA = 0;
inline constexpr std::size_t kRunB = 1;
inline constexpr std::size_t kValueOne = 2;
// Values 2^k .. 2^(k+1)-1 (k = 1..7) take basis symbol kValueOne + k, then their offset in
// range model k.
inline constexpr std::size_t kRangeCount = 7;
inline constexpr std::size_t kEndOfBlock = kValueOne + kRangeCount + 1;
inline constexpr std::size_t kBasisSymbols = kEndOfBlock + 1;

}  // namespace symbol_models

struct StreamModels {
  StreamModels();
  // The eight models of the move-to-front values start afresh in every block.
  void ResetBlockModels();

  // Carries the bytes of the 32-bit words, most significant first; fixed and equal.
  AdaptiveModel word;
  AdaptiveModel basis;
  std::array<AdaptiveModel, symbol_models::kRangeCount> ranges;
};

void EncodeWord(ArithmeticEncoder& encoder, StreamModels& models, std::uint32_t word);
std::uint32_t DecodeWord(ArithmeticDecoder& decoder, StreamModels& models);
