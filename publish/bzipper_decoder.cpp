/*
 * Reads CBZipper's stream. The header is checked first, then each block is handled in two steps.
 * DecodeBlock turns arithmetic-coded zero runs and move-to-front values back into the last column,
 * and RestoreBlock inverts the rotation sort, unspots the block and expands run counts into
 * OutputBuffer, which keeps the CRC. The loop ends after the block whose word carries the last
 * flag. The stored CRC must then match and the input must end exactly. Failures are recorded by
 * Reject in `error` and turned into a DecompressResult by Run.
 */
#include "publish/bzipper_decoder.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "publish/arithmetic_coder.h"
#include "publish/stream_format.h"
#include "publish/symbol_models.h"

using namespace stream_format;

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;

constexpr char kWrongHeader[] = "not a compressed index: wrong header";
constexpr char kTruncated[] = "damaged stream: it ends too early";
constexpr char kReadError[] = "cannot read the compressed stream";
constexpr char kWriteError[] = "cannot write the decompressed data";

// Collects decoded bytes and their CRC, and hands them on in chunks.
class OutputBuffer {
 public:
  explicit OutputBuffer(ByteSink& sink) : sink(sink) { bytes.reserve(kWriteChunk); }

  // The CRC covers all `times` copies up front, and the copies are then appended in pieces that
  // never overfill a chunk. For example, with 65530 bytes buffered and times 10, 6 are appended,
  // the buffer is flushed, and then 4 are appended.
  bool Put(std::uint8_t byte, std::size_t times) {
    crc.Update(byte, times);
    while (times > 0) {
      const std::size_t count = std::min(times, kWriteChunk - bytes.size());
      bytes.insert(bytes.end(), count, byte);
      times -= count;
      if (bytes.size() == kWriteChunk && !Flush()) return false;
    }
    return true;
  }

  bool Flush() {
    // An empty buffer skips the sink, so the final Flush after an exact chunk boundary writes
    // nothing.
    const bool written = bytes.empty() || sink.Write(bytes);
    bytes.clear();
    return written;
  }

  std::uint32_t Crc() const { return crc.Value(); }

 private:
  ByteSink& sink;
  std::vector<std::uint8_t> bytes;
  StreamCrc crc;
};

class StreamDecoder {
 public:
  StreamDecoder(ByteSource& input, ByteSink& output)
      : bits(input), output(output), lastColumn(kBlockCapacity) {}

  DecompressResult Run() {
    // A short or unreadable header is reported as a read error only when the source failed. Any
    // other mismatch counts as a wrong header.
    if (!ReadHeader()) return Fail(bits.ReadFailed() ? kReadError : kWrongHeader);
    ArithmeticDecoder decoder(bits);
    if (!Sound(decoder)) return Fail(error);
    for (bool last = false; !last;) {
      std::uint32_t origin = 0;
      std::size_t length = 0;
      if (!DecodeBlock(decoder, origin, length, last)) return Fail(error);
      if (!RestoreBlock(origin, length, last)) return Fail(error);
      ++blocks;
    }
    // The CRC word follows the last block's end-of-block symbol and uses the same models.
    const std::uint32_t storedCrc = DecodeWord(decoder, models);
    if (!Sound(decoder)) return Fail(error);
    // Pending bytes are written before the CRC comparison, so a write error takes precedence over
    // a mismatch.
    if (!output.Flush()) return Fail(kWriteError);
    if (storedCrc != output.Crc()) return Fail("damaged stream: CRC mismatch");
    if (!decoder.AtLowEnd() || !bits.AtPaddedEnd()) {
      return Fail(bits.ReadFailed() ? kReadError : "damaged stream: data after the end");
    }
    return {true, "", blocks};
  }

 private:
  bool ReadHeader() {
    for (const std::uint8_t expected : kHeader) {
      const std::optional<std::uint8_t> byte = bits.NextByte();
      if (!byte || *byte != expected) return false;
    }
    return true;
  }

  // The coder has not run past the input and its state is one a sound stream can reach.
  bool Sound(const ArithmeticDecoder& decoder) {
    if (bits.ReadFailed()) return Reject(kReadError);
    if (bits.Overrun()) return Reject(kTruncated);
    if (!decoder.InRange()) return Reject("damaged stream: invalid code");
    return true;
  }

  bool Reject(const char* text) {
    error = text;
    return false;
  }

  DecompressResult Fail(const std::string& text) { return {false, text, blocks}; }

  // Decodes the block's word and its move-to-front values into the last column.
  bool DecodeBlock(ArithmeticDecoder& decoder, std::uint32_t& origin, std::size_t& length,
                   bool& last) {
    const std::uint32_t word = DecodeWord(decoder, models);
    if (!Sound(decoder)) return false;
    // The compressor writes ~origin for the last block and origin + 1 otherwise, so the top bit
    // marks the last block. For example, origin 5 gives 0xFFFFFFFA if last and 6 if not.
    last = (word & 0x80000000u) != 0;
    origin = last ? ~word : word - 1;
    models.ResetBlockModels();
    std::array<std::uint8_t, 256> recent;
    std::iota(recent.begin(), recent.end(), 0);
    std::size_t zeros = 0;
    length = 0;
    for (;;) {
      const std::size_t symbol = decoder.Decode(models.basis);
      if (!Sound(decoder)) return false;
      if (symbol == symbol_models::kRunA || symbol == symbol_models::kRunB) {
        // Zero runs are bijective base-2 numbers, most significant digit first, where kRunA is 2
        // and kRunB is 1. For example, kRunB then kRunA gives 1, then 2*1+2 = 4.
        zeros = 2 * zeros + (symbol == symbol_models::kRunA ? 2 : 1);
        // This is checked before the fill below, so writes into lastColumn stay within
        // kBlockCapacity.
        if (zeros > kBlockCapacity - length) return Reject("damaged stream: block too long");
        continue;
      }
      // Zero values repeat the byte at the front of the list, which does not move.
      std::fill_n(lastColumn.begin() + static_cast<std::ptrdiff_t>(length), zeros, recent[0]);
      length += zeros;
      zeros = 0;
      if (symbol == symbol_models::kEndOfBlock) break;
      unsigned value = 1;
      if (symbol != symbol_models::kValueOne) {
        const std::size_t k = symbol - symbol_models::kValueOne;
        // Symbol kValueOne+k carries values from 2^k up, with the offset from ranges[k-1]. For
        // example, 13 is sent as k = 3 and offset 5, giving 8 + 5.
        value = (1u << k) + static_cast<unsigned>(decoder.Decode(models.ranges[k - 1]));
        if (!Sound(decoder)) return false;
      }
      if (length == kBlockCapacity) return Reject("damaged stream: block too long");
      const std::uint8_t byte = recent[value];
      std::copy_backward(recent.begin(), recent.begin() + value, recent.begin() + value + 1);
      recent[0] = byte;
      lastColumn[length++] = byte;
    }
    if (length == 0) return Reject("damaged stream: empty block");
    if (origin >= length) return Reject("damaged stream: origin pointer out of range");
    return true;
  }

  // Undoes the sort, the spotting and the run-length coding, and writes the block's bytes.
  bool RestoreBlock(std::uint32_t origin, std::size_t length, bool last) {
    // next[row] is the row of the rotation that starts one byte earlier.
    std::array<std::uint32_t, 256> firstRow{};
    // Counts each byte, and the exclusive prefix sum then turns the counts into the first row of
    // that byte in the sorted first column.
    for (std::size_t row = 0; row < length; ++row) ++firstRow[lastColumn[row]];
    std::uint32_t sum = 0;
    for (std::uint32_t& count : firstRow) sum += std::exchange(count, sum);
    next.resize(length);
    // Equal bytes keep their order between the columns, so a byte's occurrence rank plus its first
    // row gives the successor. For the last column "baa", a starts at 0 and b at 2, so next is {2,
    // 0, 1}.
    for (std::size_t row = 0; row < length; ++row) next[row] = firstRow[lastColumn[row]]++;
    block.resize(length);
    std::uint32_t row = origin;
    // Each step reaches the rotation starting one byte earlier, so the block is filled from its
    // end, starting at the origin row.
    for (std::size_t j = length; j-- > 0;) {
      block[j] = lastColumn[row];
      row = next[row];
    }
    // The compressor passed 1 to SpotBlock, and 0xFF is passed here.
    SpotBlock(block, 0xFF);

    std::size_t end = length;
    if (last) {
      // Only the last block carries the end marker, and it is dropped before expansion.
      if (block[length - 1] != kEndMarker) return Reject("damaged stream: end marker missing");
      --end;
    }
    // The value -1 matches no byte, so the first byte always starts a new run.
    int previous = -1;
    std::size_t repeats = 0;
    for (std::size_t i = 0; i < end; ++i) {
      const std::uint8_t byte = block[i];
      std::size_t times = 1;
      if (byte != previous) {
        previous = byte;
        repeats = 1;
      } else if (++repeats == kRunCountFrom) {
        if (++i == end) return Reject("damaged stream: run count missing");
        times += block[i];
        repeats = 0;
      }
      if (!output.Put(byte, times)) return Reject(kWriteError);
    }
    return true;
  }

  BitReader bits;
  OutputBuffer output;
  StreamModels models;
  std::vector<std::uint8_t> lastColumn;
  std::vector<std::uint32_t> next;
  std::vector<std::uint8_t> block;
  std::size_t blocks = 0;
  std::string error;
};

}  // namespace

DecompressResult DecompressStream(ByteSource& input, ByteSink& output) {
  return StreamDecoder(input, output).Run();
}

DecompressResult DecompressFile(const std::string& inputPath, const std::string& outputPath) {
  FileSource input(inputPath);
  if (!input.IsOpen()) return {false, "cannot open " + inputPath, 0};
  FileSink output(outputPath);
  if (!output.IsOpen()) return {false, "cannot create " + outputPath, 0};
  DecompressResult result = DecompressStream(input, output);
  // Commit closes the file and moves it into place. Otherwise the FileSink destructor deletes the
  // temporary file, and the previous output stays.
  if (result.ok && !output.Commit()) result = {false, "cannot write " + outputPath, result.blocks};
  return result;
}

DecompressResult DecompressBytes(std::span<const std::uint8_t> input,
                                 std::vector<std::uint8_t>& output, std::size_t outputLimit) {
  SpanSource source(input);
  // A limit overrun surfaces as a failing write, which is reported as kWriteError.
  VectorSink sink(outputLimit);
  DecompressResult result = DecompressStream(source, sink);
  // `output` receives the bytes decoded before any failure as well.
  output = std::move(sink.Bytes());
  return result;
}
