/*
 * Checks the compressor against the reference table byte for byte and decodes each reference
 * stream back to its input. Generated inputs then test round trips, block counts at the block
 * capacity, and blocks that are periodic. The stream form of CBZipper::Compress must report
 * failure when its source cannot be read or its sink refuses data. The helpers only build inputs:
 * run-free bytes, seeded random bytes, repeated patterns, numbered text lines, and an input that
 * becomes periodic once spotted.
 */
#include "publish/bzipper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "publish/bzipper_decoder.h"
#include "publish/stream_format.h"
#include "tests/publish/bzip_vectors.h"

namespace {

// Bytes where no byte repeats its neighbour, so the run-length pass leaves them unchanged and
// the block length equals the input length.
std::vector<std::uint8_t> RunFree(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  // Neighbouring values differ by 131 or 132 modulo 256, never 0. For example, i=0 gives 0, i=1
  // gives 131, i=255 gives 125 and i=256 gives 1.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 256);
  return bytes;
}

std::vector<std::uint8_t> RandomBytes(std::size_t length, unsigned seed) {
  // With a fixed seed every run gets the same bytes. Only the low 8 bits of each draw are kept.
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes(length);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

std::vector<std::uint8_t> Repeated(std::string_view pattern, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  // The pattern is cycled and cut at length, so "ab*" with length 5 gives "ab*ab".
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>(pattern[i % pattern.size()]);
  return bytes;
}

// An input whose block, once spotted, is `pattern` (ending in the end marker) repeated: crafted
// input can make a block of any size periodic.
std::vector<std::uint8_t> SpottedToPeriodic(std::string_view pattern, std::size_t repeats) {
  std::vector<std::uint8_t> block = Repeated(pattern, pattern.size() * repeats);
  // SpotBlock rewrites the periodic block in place, and pop_back then drops its last byte. The
  // result is one byte shorter than the pattern length times repeats.
  stream_format::SpotBlock(block, 0xFF);
  block.pop_back();
  return block;
}

std::vector<std::uint8_t> TextLines(std::size_t length) {
  std::vector<std::uint8_t> bytes;
  // Lines are appended until there are at least length bytes, and resize then cuts the last line
  // mid-way. The second number makes the line lengths vary.
  for (unsigned n = 1; bytes.size() < length; ++n) {
    const std::string line = "/Musik/Titel " + std::to_string(n) + ".mp3 " +
                             std::to_string(n * 7919u % 100003u) + " Bytes\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  bytes.resize(length);
  return bytes;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BZipperTest, CompressesEveryReferenceVectorToItsExactStream) {
  // Guards against an empty table, which would let the loop pass without checking anything.
  ASSERT_FALSE(StreamVectors().empty());
  for (const StreamVector& vector : StreamVectors()) {
    EXPECT_EQ(CompressBytes(vector.input), vector.stream) << vector.name;
    std::vector<std::uint8_t> decoded;
    const DecompressResult result = DecompressBytes(vector.stream, decoded);
    EXPECT_TRUE(result.ok) << vector.name << ": " << result.error;
    EXPECT_EQ(decoded, vector.input) << vector.name;
  }
}

// blocks is the number of blocks that DecompressResult reports for the input's stream.
struct RoundTrip {
  const char* name;
  std::vector<std::uint8_t> input;
  std::size_t blocks;
};

// A block is full once it holds more than 899 980 bytes after a whole run unit; an input that
// ends just then gets a block of its own that holds only the end marker.
TEST(BZipperTest, RoundTripsKeepTheBytesAndSplitBlocksAtTheCapacity) {
  // The RunFree sizes 899980, 899981 and 899982 straddle the capacity. The "one repeated byte"
  // case stays a single block because the run-length pass shrinks 3 000 000 equal bytes.
  const std::vector<RoundTrip> cases = {
      {"empty", {}, 1},
      {"one byte", {0x00}, 1},
      {"one end marker byte", {'*'}, 1},
      {"run-free, block minus one", RunFree(899980), 1},
      {"run-free, exactly a block", RunFree(899981), 2},
      {"run-free, block plus one", RunFree(899982), 2},
      {"run of 255 ends as the block fills", Concat(RunFree(899978), Repeated("x", 255)), 2},
      {"run of 300 crosses the block end", Concat(RunFree(899978), Repeated("x", 300)), 2},
      {"multi-block text", TextLines(2500000), 3},
      {"one repeated byte", Repeated("x", 3000000), 1},
      {"period three", Repeated("ab*", 3000000), 4},
      {"block that is periodic after spotting", SpottedToPeriodic("ab*", 100000), 1},
      {"random", RandomBytes(1200000, 7), 2},
      {"all byte values with long runs",
       [] {
         std::vector<std::uint8_t> bytes;
         // Value v is repeated 1 + v % 9 times, so 0 occurs once and 8 occurs nine times. This
         // makes 28 cycles of 45 bytes plus 10 more, 1270 bytes in all.
         for (int value = 0; value < 256; ++value) bytes.insert(bytes.end(), 1 + value % 9, value);
         return bytes;
       }(),
       1},
  };
  for (const RoundTrip& c : cases) {
    const std::vector<std::uint8_t> stream = CompressBytes(c.input);
    std::vector<std::uint8_t> decoded;
    const DecompressResult result = DecompressBytes(stream, decoded);
    EXPECT_TRUE(result.ok) << c.name << ": " << result.error;
    EXPECT_EQ(result.blocks, c.blocks) << c.name;
    // Comparing with == keeps a failure from printing vectors that can be megabytes long.
    EXPECT_TRUE(decoded == c.input) << c.name;
  }
}

// Small last blocks made of a repeated pattern are the common periodic case.
TEST(BZipperTest, RoundTripsPeriodicBlocks) {
  for (const char* pattern : {"ab*", "zz*", "a*", "xyzzy*", "*"}) {
    // repeats runs through 1, 4, 13, 40, 121 and 364. The next value, 1093, ends the loop.
    for (std::size_t repeats = 1; repeats <= 700; repeats = repeats * 3 + 1) {
      // The final '*' is dropped. "ab*" with 4 repeats becomes the 11 bytes "ab*ab*ab*ab", and "*"
      // with 1 repeat becomes an empty input.
      std::vector<std::uint8_t> input = Repeated(pattern, repeats * std::strlen(pattern) - 1);
      std::vector<std::uint8_t> decoded;
      const DecompressResult result = DecompressBytes(CompressBytes(input), decoded);
      EXPECT_TRUE(result.ok) << pattern << " x" << repeats << ": " << result.error;
      EXPECT_TRUE(decoded == input) << pattern << " x" << repeats;
    }
  }
}

class FailingSource : public ByteSource {
 public:
  // Every read reports an error through nullopt.
  std::optional<std::size_t> Read(std::span<std::uint8_t>) override { return std::nullopt; }
};

class FailingSink : public ByteSink {
 public:
  // Every write is refused.
  bool Write(std::span<const std::uint8_t>) override { return false; }
};

TEST(BZipperTest, ReportsReadAndWriteErrors) {
  FailingSource unreadable;
  VectorSink sink;
  EXPECT_FALSE(CBZipper().Compress(unreadable, sink));

  const std::vector<std::uint8_t> input = TextLines(1000);
  SpanSource source(input);
  FailingSink unwritable;
  EXPECT_FALSE(CBZipper().Compress(source, unwritable));
}

}  // namespace
