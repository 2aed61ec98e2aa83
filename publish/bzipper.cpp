#include "publish/bzipper.h"

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "publish/arithmetic_coder.h"
#include "publish/block_sort.h"
#include "publish/stream_format.h"
#include "publish/symbol_models.h"

using namespace stream_format;

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// Coded bytes are handed to the sink in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 16;

// Reads the input as run units: a byte and how often it repeats, at most kLongestRun times.
class RunUnitReader {
 public:
  explicit RunUnitReader(ByteSource& input) : input(input), buffer(kReadChunk) {}

  enum class Unit { kAppended, kEndOfInput, kReadError };

  // Appends the next unit to the block in its coded form.
  Unit AppendTo(std::vector<std::uint8_t>& block) {
    if (!Available()) return failed ? Unit::kReadError : Unit::kEndOfInput;
    const std::uint8_t byte = buffer[position++];
    std::size_t run = 1;
    while (run < kLongestRun && Available() && buffer[position] == byte) {
      ++position;
      ++run;
    }
    if (failed) return Unit::kReadError;
    crc.Update(byte, run);
    if (run < kRunCountFrom) {
      block.insert(block.end(), run, byte);
    } else {
      block.insert(block.end(), kRunCountFrom, byte);
      block.push_back(static_cast<std::uint8_t>(run - kRunCountFrom));
    }
    return Unit::kAppended;
  }

  std::uint32_t Crc() const { return crc.Value(); }

 private:
  bool Available() {
    if (position < length) return true;
    if (failed) return false;
    const std::optional<std::size_t> count = input.Read(buffer);
    failed = !count;
    position = 0;
    length = count.value_or(0);
    return length > 0;
  }

  ByteSource& input;
  std::vector<std::uint8_t> buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool failed = false;
  StreamCrc crc;
};

enum class BlockEnd { kFull, kLast, kReadError };

// A block is closed once it holds more than kBlockFillLimit bytes, after a whole unit. The end of
// the input shows only when a unit is asked for and none comes, so an input that ends just as a
// block fills is followed by a block holding nothing but the end marker.
BlockEnd FillBlock(RunUnitReader& reader, std::vector<std::uint8_t>& block) {
  block.clear();
  while (block.size() <= kBlockFillLimit) {
    switch (reader.AppendTo(block)) {
      case RunUnitReader::Unit::kAppended:
        break;
      case RunUnitReader::Unit::kEndOfInput:
        block.push_back(kEndMarker);
        return BlockEnd::kLast;
      case RunUnitReader::Unit::kReadError:
        return BlockEnd::kReadError;
    }
  }
  return BlockEnd::kFull;
}

// Position of a byte in the move-to-front list, found four bytes at a time.
unsigned IndexOf(const std::array<std::uint8_t, 256>& recent, std::uint8_t byte) {
  const std::uint32_t pattern = byte * 0x01010101u;
  for (unsigned i = 0;; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, &recent[i], sizeof word);
    const std::uint32_t x = word ^ pattern;
    if (((x - 0x01010101u) & ~x & 0x80808080u) != 0) {
      while (recent[i] != byte) ++i;
      return i;
    }
  }
}

class StreamEncoder {
 public:
  explicit StreamEncoder(ByteSink& output) : output(output) {}

  bool WriteHeader() { return output.Write(kHeader); }

  // Codes a sorted block: its word (origin + 1, or the complement of the origin for the last
  // block), the move-to-front values of the last column, the end-of-block symbol.
  bool EncodeBlock(std::span<const std::uint8_t> lastColumn, std::uint32_t origin, bool last) {
    EncodeWord(encoder, models, last ? ~origin : origin + 1);
    models.ResetBlockModels();
    std::array<std::uint8_t, 256> recent;
    std::iota(recent.begin(), recent.end(), 0);
    std::size_t zeros = 0;
    for (const std::uint8_t byte : lastColumn) {
      const unsigned index = IndexOf(recent, byte);
      if (index == 0) {
        ++zeros;
        continue;
      }
      std::copy_backward(recent.begin(), recent.begin() + index, recent.begin() + index + 1);
      recent[0] = byte;
      EncodeZeroRun(zeros);
      zeros = 0;
      EncodeValue(index);
      if (encoder.Bytes().size() >= kWriteChunk && !Drain()) return false;
    }
    EncodeZeroRun(zeros);
    encoder.Encode(models.basis, symbol_models::kEndOfBlock);
    return Drain();
  }

  bool Finish(std::uint32_t crc) {
    EncodeWord(encoder, models, crc);
    encoder.Flush();
    return Drain();
  }

 private:
  void EncodeZeroRun(std::size_t zeros) {
    std::array<std::size_t, 64> digits;
    std::size_t count = 0;
    while (zeros > 0) {
      const std::size_t digit = (zeros & 1) != 0 ? 1 : 2;
      digits[count++] = digit;
      zeros = (zeros - digit) / 2;
    }
    while (count > 0) {
      encoder.Encode(models.basis,
                     digits[--count] == 1 ? symbol_models::kRunB : symbol_models::kRunA);
    }
  }

  void EncodeValue(unsigned value) {
    if (value == 1) {
      encoder.Encode(models.basis, symbol_models::kValueOne);
      return;
    }
    unsigned k = 1;
    while ((value >> (k + 1)) != 0) ++k;
    encoder.Encode(models.basis, symbol_models::kValueOne + k);
    encoder.Encode(models.ranges[k - 1], value - (1u << k));
  }

  bool Drain() {
    std::vector<std::uint8_t>& bytes = encoder.Bytes();
    const bool written = output.Write(bytes);
    bytes.clear();
    return written;
  }

  ByteSink& output;
  ArithmeticEncoder encoder;
  StreamModels models;
};

bool CopyTimesAndMode(const std::string& from, const std::string& to) {
  struct stat status;
  if (stat(from.c_str(), &status) != 0) return false;
  struct utimbuf times;
  times.actime = status.st_atime;
  times.modtime = status.st_mtime;
  return utime(to.c_str(), &times) == 0 && chmod(to.c_str(), status.st_mode & 0777) == 0;
}

}  // namespace

bool CBZipper::Compress(ByteSource& input, ByteSink& output) {
  StreamEncoder encoder(output);
  if (!encoder.WriteHeader()) return false;
  RunUnitReader reader(input);
  std::vector<std::uint8_t> block;
  block.reserve(kBlockFillLimit + 1 + kRunCountFrom);
  for (;;) {
    const BlockEnd end = FillBlock(reader, block);
    if (end == BlockEnd::kReadError) return false;
    SpotBlock(block, 1);
    const std::uint32_t origin = SortRotations(block);
    if (!encoder.EncodeBlock(block, origin, end == BlockEnd::kLast)) return false;
    if (end == BlockEnd::kLast) return encoder.Finish(reader.Crc());
  }
}

bool CBZipper::Compress(const std::string& inputPath, const std::string& outputPath) {
  FileSource input(inputPath);
  if (!input.IsOpen()) return false;
  FileSink output(outputPath);
  if (!output.IsOpen() || !Compress(input, output) || !output.Close()) return false;
  // The times and mode go onto the closed file before it takes the output's place.
  return CopyTimesAndMode(inputPath, output.TemporaryPath()) && output.Commit();
}

std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> input) {
  SpanSource source(input);
  VectorSink sink;
  CBZipper().Compress(source, sink);
  return std::move(sink.Bytes());
}
