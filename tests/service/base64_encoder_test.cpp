/*
 * Tests Base64OfText and a configured Base64Encoder: a line break after every full 72-character
 * line, padding of a final short group, and a custom line length rounded down to whole 4-character
 * groups with CRLF breaks.
 */
#include "service/base64_encoder.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Builds the inputs 0, 1, …, count-1 as bytes, so expected outputs depend only on the length.
std::string Bytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(i);
  return bytes;
}

struct LineCase {
  std::size_t inputSize;
  std::string expected;
};

// 54 bytes fill exactly one 72-character line.
const std::string kLine54 =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1";

// 54 bytes make 18 groups of 4 characters, 72 in all, and a full line ends in "\n" even when it is
// the last. One more byte starts a new line as "Ng==", and 108 bytes give two broken lines.
TEST(Base64EncoderTest, BreaksAfterEveryFullLineOf72Characters) {
  const LineCase cases[] = {
      {0, ""},
      {3, "AAEC"},
      {54, kLine54 + "\n"},
      {55, kLine54 + "\n" + "Ng=="},
      {108, kLine54 + "\n" +
                "Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWpr\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64OfText(Bytes(c.inputSize)), c.expected) << c.inputSize << " bytes";
  }
}

// One leftover byte pads with "==", two with "=". High bytes encode like any other.
TEST(Base64EncoderTest, PadsTheFinalGroup) {
  EXPECT_EQ(Base64OfText("user:pass"), "dXNlcjpwYXNz");
  EXPECT_EQ(Base64OfText("a"), "YQ==");
  EXPECT_EQ(Base64OfText("ab"), "YWI=");
  EXPECT_EQ(Base64OfText("\xff\xfe"), "//4=");
}

TEST(Base64EncoderTest, RoundsTheLineLengthDownToWholeGroupsAndHonoursCrLf) {
  // A length of 6 rounds down to 4, so "abcdef" gives "YWJj", a CRLF, then "ZGVm" with no break
  // after it.
  Base64Encoder encoder(6, Base64Encoder::LineBreak::kCrLf, false);
  EXPECT_EQ(encoder.Encode("abcdef"), "YWJj\r\nZGVm");
}

}  // namespace
