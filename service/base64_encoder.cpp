/*
 * Encodes bytes as Base64, three input bytes to four characters, inserting a break once a line
 * reaches its length. A line length of zero turns breaks off; any other is rounded down to a
 * multiple of 4, e.g. 75 becomes 72.
 */
#include "service/base64_encoder.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

}  // namespace

Base64Encoder::Base64Encoder(std::size_t lineLength, LineBreak lineBreak,
                             bool breakAfterFullLastLine)
    : lineLength(lineLength / 4 * 4),
      breakText(lineBreak == LineBreak::kLf ? "\n" : "\r\n"),
      breakAfterFullLastLine(breakAfterFullLastLine) {}

std::string Base64Encoder::Encode(std::string_view input) const {
  std::string out;
  // E.g. 4 bytes give (4+2)/3*4 = 8 characters.
  const std::size_t encodedSize = (input.size() + 2) / 3 * 4;
  out.reserve(encodedSize + (lineLength ? encodedSize / lineLength + 1 : 0) * breakText.size());
  std::size_t onLine = 0;
  auto put = [&](char c) {
    // The break goes in before the next character, so the output ends on a break only when
    // breakAfterFullLastLine adds one.
    if (lineLength && onLine == lineLength) {
      out += breakText;
      onLine = 0;
    }
    out += c;
    ++onLine;
  };

  for (std::size_t i = 0; i < input.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, input.size() - i);
    uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<uint8_t>(input[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k)
      put(k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : kPad);
  }
  // E.g. 54 bytes make exactly 72 characters, a full line, and get a trailing break.
  if (breakAfterFullLastLine && lineLength && onLine == lineLength) out += breakText;
  return out;
}

std::string Base64OfText(std::string_view text) {
  return Base64Encoder().Encode(text);
}
