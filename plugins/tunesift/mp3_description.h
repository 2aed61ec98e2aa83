#pragma once

// Reading of an MP3 file's tags and first frame header into the description text of the filter
// plug-in contract. Works on bytes through ByteReader so tests can feed it buffers; no Win32.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Moves to `offset` bytes from the start; false when the position cannot be set.
  virtual bool SeekFromStart(uint32_t offset) = 0;
  // Moves to `distance` bytes before the end; false when the file is shorter than that.
  virtual bool SeekBeforeEnd(uint32_t distance) = 0;
  // Reads up to dest.size() bytes at the current position; the count read, 0 at the end or on
  // failure.
  virtual std::size_t Read(std::span<uint8_t> dest) = 0;
};

// A ByteReader over bytes in memory.
class MemoryByteReader : public ByteReader {
 public:
  explicit MemoryByteReader(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  bool SeekFromStart(uint32_t offset) override;
  bool SeekBeforeEnd(uint32_t distance) override;
  std::size_t Read(std::span<uint8_t> dest) override;

 private:
  std::vector<uint8_t> bytes;
  std::size_t position = 0;
};

struct FrameHeader {
  int version = 0;       // 1 for ISO/IEC 11172-3, 2 for the lower sampling rates of 13818-3
  int layer = 0;         // 1 to 3; 0 for the reserved value
  int samplingRate = 0;  // Hz; 0 for the reserved index
  int bitRate = 0;       // kbit/s; 0 for free format, the invalid index and a reserved layer
  const char* mode = "No";
};

// Bit rate in kbit/s for an MPEG version (1 or 2), layer (1 to 3) and 4-bit index.
int BitRateOf(int version, int layer, int index);

// First position of a frame sync (a 255 byte followed by a byte with its upper four bits set)
// among the first kFrameSearchPositions positions whose whole 4-byte header lies in `bytes`.
std::optional<std::size_t> FindFrameSync(std::span<const uint8_t> bytes);

// Decodes the three header bytes after the sync byte.
FrameHeader DecodeFrameHeader(uint8_t b1, uint8_t b2, uint8_t b3);

// Size of a leading ID3v2 tag including its header and footer, or 0 without one.
uint32_t Id3v2TagSize(std::span<const uint8_t> head);

// The six ID3v1 fields (title, artist, album, year, comment, genre), each followed by a tab;
// six bare tabs when `tail` is not a 128-byte block starting with "TAG".
std::string Id3v1Fields(std::span<const uint8_t> tail);

// "M1P3,44100,128,JS,<id3v2 size>", with zeros and "No" when no frame was found.
std::string TechnicalText(const std::optional<FrameHeader>& frame, uint32_t id3v2Size);

struct Mp3Description {
  std::string text;       // seven tab-separated fields
  bool complete = false;  // false when a read or seek of the file failed on the way
};

// Describes the file behind `reader`; a null reader stands for a file that cannot be opened.
Mp3Description DescribeMp3(ByteReader* reader);

inline constexpr std::size_t kHeadBytes = 256;
inline constexpr std::size_t kFrameSearchPositions = 252;
inline constexpr std::size_t kId3v1Bytes = 128;
