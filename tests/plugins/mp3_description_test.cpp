#include "plugins/tunesift/mp3_description.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/plugins/mp3_fixtures.h"

namespace {

TEST(Mp3DescriptionTest, DescribesEachFixtureFromItsBytes) {
  for (const Mp3FileCase& c : Mp3FileCases()) {
    MemoryByteReader reader(c.file);
    const Mp3Description description = DescribeMp3(&reader);
    EXPECT_EQ(description.text, c.text) << c.name;
    EXPECT_EQ(description.complete, c.complete) << c.name;
  }
}

TEST(Mp3DescriptionTest, FileThatCannotBeOpenedGivesSixEmptyFieldsAndNoFrame) {
  const Mp3Description description = DescribeMp3(nullptr);
  EXPECT_EQ(description.text, kNoTags + "M0P0,0,0,No,0");
  EXPECT_TRUE(description.complete);
}

struct HeaderCase {
  Bytes header;  // the three bytes after the sync byte
  int version, layer, samplingRate, bitRate;
  std::string mode;
};

TEST(Mp3DescriptionTest, DecodesVersionLayerRateBitRateAndModeFromTheStandardTables) {
  const HeaderCase cases[] = {
      {{0xFB, 0x90, 0x64}, 1, 3, 44100, 128, "JS"},
      {{0xF3, 0x50, 0xC4}, 2, 3, 22050, 40, "Mo"},
      // The last valid index of every table.
      {{0xFF, 0xE0, 0x00}, 1, 1, 44100, 448, "St"},
      {{0xFD, 0xE4, 0x80}, 1, 2, 48000, 384, "DC"},
      {{0xFB, 0xE8, 0x40}, 1, 3, 32000, 320, "JS"},
      {{0xF7, 0xE0, 0x00}, 2, 1, 22050, 256, "St"},
      {{0xF5, 0xE4, 0x00}, 2, 2, 24000, 160, "St"},
      {{0xF3, 0xE8, 0x00}, 2, 3, 16000, 160, "St"},
      // Where the tables part: layer I of MPEG-2 has 144, II and III have 8 at index 1.
      {{0xF7, 0x90, 0x00}, 2, 1, 22050, 144, "St"},
      {{0xF5, 0x10, 0x00}, 2, 2, 22050, 8, "St"},
      {{0xFD, 0x50, 0x00}, 1, 2, 44100, 80, "St"},
      {{0xFF, 0x50, 0x00}, 1, 1, 44100, 160, "St"},
      // Free format (0), the invalid index 15, the reserved rate and the reserved layer.
      {{0xFB, 0x00, 0x00}, 1, 3, 44100, 0, "St"},
      {{0xFB, 0xF0, 0x00}, 1, 3, 44100, 0, "St"},
      {{0xFB, 0x9C, 0x00}, 1, 3, 0, 128, "St"},
      {{0xF3, 0x0C, 0x00}, 2, 3, 0, 0, "St"},
      {{0xF9, 0x90, 0xC0}, 1, 0, 44100, 0, "Mo"},
  };
  for (const auto& c : cases) {
    const FrameHeader frame = DecodeFrameHeader(c.header[0], c.header[1], c.header[2]);
    const std::string label = ::testing::PrintToString(c.header);
    EXPECT_EQ(frame.version, c.version) << label;
    EXPECT_EQ(frame.layer, c.layer) << label;
    EXPECT_EQ(frame.samplingRate, c.samplingRate) << label;
    EXPECT_EQ(frame.bitRate, c.bitRate) << label;
    EXPECT_EQ(frame.mode, c.mode) << label;
  }
}

TEST(Mp3DescriptionTest, SyncNeedsAllFourUpperBitsOfTheSecondByte) {
  EXPECT_FALSE(FindFrameSync(Bytes{0xFF, 0xEF, 0x90, 0x64}));  // MPEG-2.5 sync is not taken
  EXPECT_EQ(FindFrameSync(Bytes{0xFF, 0xFF, 0xFB, 0x90, 0x64}), 0u);
  EXPECT_EQ(FindFrameSync(Bytes{0x00, 0xFF, 0xF0, 0x00, 0x00}), 1u);
  EXPECT_FALSE(FindFrameSync(Bytes{}));
}

TEST(Mp3DescriptionTest, Id3v2SizeIsSynchsafePlusHeaderAndFooter) {
  EXPECT_EQ(Id3v2TagSize(Id3v2Header(0, 0, 0, 32, 0)), 4106u);
  EXPECT_EQ(Id3v2TagSize(Id3v2Header(0x10, 0, 0, 32, 0)), 4116u);
  // Only the low seven bits of each size byte count.
  EXPECT_EQ(Id3v2TagSize(Id3v2Header(0, 0xFF, 0xFF, 0xFF, 0xFF)), 0x0FFFFFFFu + 10);
  EXPECT_EQ(Id3v2TagSize(Id3v2Header(0, 1, 0, 0, 0)), (1u << 21) + 10);
  EXPECT_EQ(Id3v2TagSize(Bytes{'I', 'D', '3'}), 10u);
  EXPECT_EQ(Id3v2TagSize(Bytes{'I', 'D', '2', 3, 0, 0, 0, 0, 32, 0}), 0u);
  EXPECT_EQ(Id3v2TagSize(Bytes{'I', 'D'}), 0u);
}

// A reader whose seeks from the start all fail, as on a device that cannot go back.
class NoRewindReader : public MemoryByteReader {
 public:
  using MemoryByteReader::MemoryByteReader;
  bool SeekFromStart(uint32_t) override { return false; }
};

TEST(Mp3DescriptionTest, FailedReturnToTheStartGivesUpOnFrameAndTags) {
  NoRewindReader reader(Concat({Id3v2Header(0, 0, 0, 0, 10), Bytes{0xFF, 0xFB, 0x90, 0x64},
                                Zeros(200), Id3v1({"Titel", "", "", "", "", 1})}));
  const Mp3Description description = DescribeMp3(&reader);
  EXPECT_EQ(description.text, kNoTags + "M0P0,0,0,No,20");
  EXPECT_FALSE(description.complete);
}

}  // namespace
