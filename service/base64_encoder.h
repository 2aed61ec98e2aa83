#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Base64 (RFC 4648 alphabet and padding) with fixed-length output lines.
class Base64Encoder {
 public:
  enum class LineBreak { kLf, kCrLf };

  // The line length is rounded down to a multiple of 4 so a line never splits a group.
  explicit Base64Encoder(std::size_t lineLength = 72, LineBreak lineBreak = LineBreak::kLf,
                         bool breakAfterFullLastLine = true);

  std::string Encode(std::string_view input) const;

 private:
  std::size_t lineLength;
  std::string_view breakText;
  bool breakAfterFullLastLine;
};

// The program's form: 72-character lines, each full line followed by LF.
std::string Base64OfText(std::string_view text);
