/*
 * Checks that the decoder turns every kind of bad input into a failed result with one short line
 * of text, never into other bytes. Reference streams are cut short or have single bits flipped;
 * fixed edits get exact error texts; an output limit must stop decoding with a write error.
 * CraftedStream and EncodeZeros code symbols directly with the arithmetic encoder and the shared
 * stream models, so a test can build blocks outside the limits a compressor ever writes. In those
 * crafted streams a 4-byte header comes first, then an origin word, a run of zeros, the
 * end-of-block symbol and a closing zero word.
 */
#include "publish/bzipper_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "publish/arithmetic_coder.h"
#include "publish/bzipper.h"
#include "publish/symbol_models.h"
#include "tests/publish/bzip_vectors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Linear search by name; an unknown name throws, so a misspelled vector fails the test rather than
// reading past the table.
const StreamVector& Vector(const std::string& name) {
  for (const StreamVector& vector : StreamVectors()) {
    if (vector.name == name) return vector;
  }
  throw std::runtime_error("no vector " + name);
}

// Only the result matters here, so the decoded bytes are thrown away.
DecompressResult Decode(const Bytes& stream) {
  Bytes output;
  return DecompressBytes(stream, output);
}

// A clean failure has ok false and a non-empty message with no newline, so callers can show it as
// one line.
void ExpectCleanFailure(const Bytes& stream, const std::string& what) {
  const DecompressResult result = Decode(stream);
  EXPECT_FALSE(result.ok) << what;
  EXPECT_FALSE(result.error.empty()) << what;
  EXPECT_EQ(result.error.find('\n'), std::string::npos) << what;
}

// Tries every proper prefix, from length 0 up to size minus one. Even the "empty" vector has a
// header and a coded end, so each of its prefixes must fail too.
TEST(BZipperDecoderTest, RejectsEveryTruncation) {
  for (const char* name : {"empty", "hello", "bytes256", "lines20k"}) {
    const Bytes& stream = Vector(name).stream;
    for (std::size_t length = 0; length < stream.size(); ++length) {
      ExpectCleanFailure(
          Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)),
          std::string(name) + " cut to " + std::to_string(length));
    }
  }
}

// Every single-bit flip of these vectors must be caught, header bits included.
TEST(BZipperDecoderTest, RejectsEveryFlippedBit) {
  for (const char* name : {"empty", "a", "hello", "x1000", "bytes256"}) {
    const Bytes& stream = Vector(name).stream;
    for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
      Bytes damaged = stream;
      // Bits are taken high bit first within each byte. Bit 9, for example, is byte 1 with mask
      // 0x40.
      damaged[bit / 8] ^= static_cast<std::uint8_t>(0x80u >> (bit % 8));
      ExpectCleanFailure(damaged, std::string(name) + " bit " + std::to_string(bit));
    }
  }
}

// In a periodic block equal rotations make several origin pointers decode to the same bytes,
// so a flip there may go unnoticed; it must never yield other bytes.
TEST(BZipperDecoderTest, NeverReportsOtherBytesForAFlippedBitOfAPeriodicBlock) {
  // A flipped bit here may either fail or give back exactly the original input.
  const StreamVector& periodic = Vector("tie-qsort");
  std::size_t rejected = 0;
  for (std::size_t bit = 0; bit < periodic.stream.size() * 8; ++bit) {
    Bytes damaged = periodic.stream;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    Bytes output;
    const DecompressResult result = DecompressBytes(damaged, output);
    if (result.ok) {
      EXPECT_EQ(output, periodic.input) << "bit " << bit;
    } else {
      EXPECT_FALSE(result.error.empty()) << "bit " << bit;
      ++rejected;
    }
  }
  // More than half of all flips must still be rejected. A 100-byte stream has 800 flips, so at
  // least 401 of them must fail.
  EXPECT_GT(rejected, periodic.stream.size() * 8 / 2);
}

TEST(BZipperDecoderTest, NamesWhatIsWrong) {
  const Bytes& hello = Vector("hello").stream;
  Bytes otherHeader = hello;
  // The stream starts with the 4 header bytes 'l', 'b', 'r', 'l', so changing byte 0 gives a wrong
  // header.
  otherHeader[0] = 'B';
  Bytes trailing = hello;
  // A zero byte after a valid stream must be refused rather than ignored.
  trailing.push_back(0);
  struct Case {
    const char* name;
    Bytes stream;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no bytes", {}, "not a compressed index: wrong header"},
      {"other header", otherHeader, "not a compressed index: wrong header"},
      {"header only", Bytes(hello.begin(), hello.begin() + 4), "damaged stream: it ends too early"},
      {"byte after the end", trailing, "damaged stream: data after the end"},
  };
  // The texts must match exactly, because they are the messages the user reads.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.stream).error, c.error) << c.name;
}

TEST(BZipperDecoderTest, StopsWhenTheOutputIsRefused) {
  const StreamVector& lines = Vector("lines20k");
  Bytes output;
  // The third argument caps the output. The test expects a refusal, so the vector must decode to
  // more than 1000 bytes, and nothing past the cap may be written.
  const DecompressResult result = DecompressBytes(lines.stream, output, 1000);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "cannot write the decompressed data");
  EXPECT_LE(output.size(), 1000u);
}

// Streams coded symbol by symbol, to reach limits no compressor output reaches.
Bytes CraftedStream(const std::function<void(ArithmeticEncoder&, StreamModels&)>& blocks) {
  // The callback codes the whole body. Flush then ends the arithmetic code, and it must run before
  // Bytes() is read, or the last symbols are lost.
  ArithmeticEncoder encoder;
  StreamModels models;
  blocks(encoder, models);
  encoder.Flush();
  // The same 4-byte header the real streams use, followed by the raw coded bytes.
  Bytes stream = {'l', 'b', 'r', 'l'};
  stream.insert(stream.end(), encoder.Bytes().begin(), encoder.Bytes().end());
  return stream;
}

// Writes a run of zeros in bijective base 2, with every digit 1 or 2 and zeros equal to the sum of
// digit times 2^i. The digits are emitted most significant first, with 1 as kRunB and 2 as kRunA.
// For 5, the digits come out [1, 2] because 5 = 1 + 2·2, so kRunA is emitted and then kRunB. Zero
// emits nothing.
void EncodeZeros(ArithmeticEncoder& encoder, StreamModels& models, std::size_t zeros) {
  std::vector<std::size_t> digits;
  for (; zeros > 0; zeros = (zeros - digits.back()) / 2) digits.push_back(zeros % 2 == 1 ? 1 : 2);
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    encoder.Encode(models.basis, *digit == 1 ? symbol_models::kRunB : symbol_models::kRunA);
  }
}

TEST(BZipperDecoderTest, RejectsBlocksBeyondTheirBounds) {
  struct Case {
    const char* name;
    std::uint32_t word;
    std::size_t zeros;
    std::string error;
  };
  // Each case changes only the origin word and the number of zeros. The expected text names the
  // rule that the decoder reports as broken.
  const std::vector<Case> cases = {
      {"longer than a block", ~0u, 900001, "damaged stream: block too long"},
      {"empty block", ~0u, 0, "damaged stream: empty block"},
      {"origin past the block", ~5u, 5, "damaged stream: origin pointer out of range"},
      {"origin word 0", 0, 5, "damaged stream: origin pointer out of range"},
      {"no end marker", ~0u, 5, "damaged stream: end marker missing"},
  };
  for (const Case& c : cases) {
    // The block models are reset after the origin word, so the run symbols are coded with fresh
    // block models. After the end-of-block symbol, a zero word closes the stream.
    const Bytes stream = CraftedStream([&](ArithmeticEncoder& encoder, StreamModels& models) {
      EncodeWord(encoder, models, c.word);
      models.ResetBlockModels();
      EncodeZeros(encoder, models, c.zeros);
      encoder.Encode(models.basis, symbol_models::kEndOfBlock);
      EncodeWord(encoder, models, 0);
    });
    EXPECT_EQ(Decode(stream).error, c.error) << c.name;
  }
}

}  // namespace
