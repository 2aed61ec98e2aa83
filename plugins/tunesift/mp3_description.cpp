#include "plugins/tunesift/mp3_description.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Bit rates in kbit/s by bit-rate index 0 to 14; index 0 is free format, 15 is invalid.
// ISO/IEC 11172-3, 2.4.2.3, for layers I, II and III.
constexpr std::array<std::array<int, 15>, 3> kMpeg1BitRates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
// ISO/IEC 13818-3, 2.4.2.3 (lower sampling frequencies): layer I, then layers II and III alike.
constexpr std::array<std::array<int, 15>, 3> kMpeg2BitRates = {{
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};

constexpr std::array<int, 4> kMpeg1SamplingRates = {44100, 48000, 32000, 0};
constexpr std::array<int, 4> kMpeg2SamplingRates = {22050, 24000, 16000, 0};
// Layer bits 3, 2, 1 stand for layers I, II, III; 0 is reserved.
constexpr std::array<int, 4> kLayers = {0, 3, 2, 1};
constexpr std::array<const char*, 4> kModes = {"St", "JS", "DC", "Mo"};

constexpr std::size_t kId3v2HeaderBytes = 10;
constexpr uint8_t kId3v2FooterFlag = 0x10;

// Field ranges of the 128-byte ID3v1 block.
struct FieldRange {
  std::size_t offset;
  std::size_t length;
};
constexpr std::array<FieldRange, 5> kId3v1TextFields = {{
    {3, 30},   // title
    {33, 30},  // artist
    {63, 30},  // album
    {93, 4},   // year
    {97, 30},  // comment
}};
constexpr std::size_t kId3v1GenreOffset = 127;

// Each field ends at its first zero byte; characters that would split the text into more fields
// or lines become spaces.
std::string Id3v1Text(std::span<const uint8_t> tail, FieldRange range) {
  std::string text;
  for (std::size_t i = 0; i < range.length; ++i) {
    char c = static_cast<char>(tail[range.offset + i]);
    if (c == '\0') break;
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    text += c;
  }
  return text;
}

}  // namespace

bool MemoryByteReader::SeekFromStart(uint32_t offset) {
  position = offset;
  return true;
}

bool MemoryByteReader::SeekBeforeEnd(uint32_t distance) {
  if (distance > bytes.size()) return false;
  position = bytes.size() - distance;
  return true;
}

std::size_t MemoryByteReader::Read(std::span<uint8_t> dest) {
  if (position >= bytes.size()) return 0;
  const std::size_t count = std::min(dest.size(), bytes.size() - position);
  std::memcpy(dest.data(), bytes.data() + position, count);
  position += count;
  return count;
}

int BitRateOf(int version, int layer, int index) {
  if (layer < 1 || layer > 3 || index < 0 || index > 14) return 0;
  if (version == 1) return kMpeg1BitRates[layer - 1][index];
  if (version == 2) return kMpeg2BitRates[layer - 1][index];
  return 0;
}

std::optional<std::size_t> FindFrameSync(std::span<const uint8_t> bytes) {
  // The whole header must have been read: a sync near the end of a short read has no
  // trustworthy header bytes after it.
  for (std::size_t i = 0; i < kFrameSearchPositions && i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] & 0xF0) == 0xF0) return i;
  }
  return std::nullopt;
}

FrameHeader DecodeFrameHeader(uint8_t b1, uint8_t b2, uint8_t b3) {
  FrameHeader frame;
  frame.version = (b1 & 0x08) ? 1 : 2;
  frame.layer = kLayers[(b1 >> 1) & 0x03];
  const std::size_t rateIndex = (b2 >> 2) & 0x03;
  frame.samplingRate =
      frame.version == 1 ? kMpeg1SamplingRates[rateIndex] : kMpeg2SamplingRates[rateIndex];
  frame.bitRate = BitRateOf(frame.version, frame.layer, b2 >> 4);
  frame.mode = kModes[b3 >> 6];
  return frame;
}

uint32_t Id3v2TagSize(std::span<const uint8_t> head) {
  if (head.size() < 3 || std::memcmp(head.data(), "ID3", 3) != 0) return 0;
  // Missing header bytes of a very short file count as zero.
  const auto byteAt = [&](std::size_t i) -> uint32_t { return i < head.size() ? head[i] : 0; };
  // Synchsafe: seven bits per byte, most significant first.
  uint32_t size = 0;
  for (std::size_t i = 6; i <= 9; ++i) size = (size << 7) | (byteAt(i) & 0x7F);
  size += kId3v2HeaderBytes;
  if (byteAt(5) & kId3v2FooterFlag) size += kId3v2HeaderBytes;
  return size;
}

std::string Id3v1Fields(std::span<const uint8_t> tail) {
  if (tail.size() != kId3v1Bytes || std::memcmp(tail.data(), "TAG", 3) != 0) return "\t\t\t\t\t\t";
  std::string fields;
  for (const FieldRange& range : kId3v1TextFields) {
    fields += Id3v1Text(tail, range);
    fields += '\t';
  }
  // Written as a signed byte, so "no genre" (255) reads -1.
  fields += std::to_string(static_cast<int>(static_cast<int8_t>(tail[kId3v1GenreOffset])));
  fields += '\t';
  return fields;
}

std::string TechnicalText(const std::optional<FrameHeader>& frame, uint32_t id3v2Size) {
  const FrameHeader shown = frame.value_or(FrameHeader{});
  char text[96];
  std::snprintf(text, sizeof text, "M%dP%d,%d,%d,%s,%lu", shown.version, shown.layer,
                shown.samplingRate, shown.bitRate, shown.mode,
                static_cast<unsigned long>(id3v2Size));
  return text;
}

Mp3Description DescribeMp3(ByteReader* reader) {
  Mp3Description description;
  description.complete = true;
  std::optional<FrameHeader> frame;
  uint32_t id3v2Size = 0;
  std::string id3Fields = Id3v1Fields({});
  const auto finish = [&]() {
    description.text = id3Fields + TechnicalText(frame, id3v2Size);
    return description;
  };

  if (reader == nullptr) return finish();

  std::array<uint8_t, kHeadBytes> head{};
  std::size_t headCount = reader->Read(head);
  if (headCount == 0) {
    description.complete = false;
    return finish();
  }

  id3v2Size = Id3v2TagSize(std::span(head.data(), headCount));
  if (id3v2Size > 0) {
    std::array<uint8_t, kHeadBytes> afterTag{};
    const std::size_t afterCount = reader->SeekFromStart(id3v2Size) ? reader->Read(afterTag) : 0;
    if (afterCount > 0) {
      head = afterTag;
      headCount = afterCount;
    } else if (!reader->SeekFromStart(0)) {
      description.complete = false;
      return finish();
    }
  }

  if (const auto sync = FindFrameSync(std::span(head.data(), headCount))) {
    frame = DecodeFrameHeader(head[*sync + 1], head[*sync + 2], head[*sync + 3]);
  }

  std::array<uint8_t, kId3v1Bytes> tail{};
  if (reader->SeekBeforeEnd(kId3v1Bytes) && reader->Read(tail) == tail.size()) {
    id3Fields = Id3v1Fields(tail);
  } else {
    description.complete = false;
  }
  return finish();
}
