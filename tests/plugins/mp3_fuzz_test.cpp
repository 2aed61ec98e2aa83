// Random and truncated input must always give a well-formed description of seven fields.

#include <windows.h>

#include <array>
#include <cstring>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "plugins/filter_plugin.h"
#include "plugins/tunesift/mp3_description.h"
#include "tests/plugins/mp3_fixtures.h"
#include "tests/plugins/plugin_test_support.h"

namespace {

constexpr unsigned kSeed = 20001018;

// Six tag fields free of tabs and line breaks, then the technical data with its table values.
void ExpectWellFormed(const std::string& text, const std::string& context) {
  EXPECT_LT(text.size(), kMaxDescriptionBytes) << context;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << context;
  static const std::regex shape(
      "([^\\t]*\\t){6}M[0-2]P[0-3],(0|44100|48000|32000|22050|24000|16000),"
      "(0|8|16|24|32|40|48|56|64|80|96|112|128|144|160|176|192|224|256|288|320|352|384|416|448),"
      "(St|JS|DC|Mo|No),[0-9]+");
  EXPECT_TRUE(std::regex_match(text, shape)) << context << ": " << ::testing::PrintToString(text);
}

// Random bytes with the patterns the reader looks for planted often enough to be hit.
Bytes RandomFile(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 700);
  Bytes file(length(random));
  for (auto& b : file) b = static_cast<uint8_t>(byte(random));
  const int shape = byte(random) % 4;
  if (shape == 1 && file.size() >= 10) std::memcpy(file.data(), "ID3", 3);
  if (shape == 2 && file.size() >= 128) std::memcpy(file.data() + file.size() - 128, "TAG", 3);
  for (int i = byte(random) % 8; i > 0 && !file.empty(); --i) {
    file[random() % file.size()] = 0xFF;
  }
  return file;
}

// Fails seeks and cuts reads short at random, like a file on a flaky medium.
class FlakyReader : public MemoryByteReader {
 public:
  FlakyReader(Bytes bytes, std::mt19937& random)
      : MemoryByteReader(std::move(bytes)), random(random) {}
  bool SeekFromStart(uint32_t offset) override {
    return Coin() && MemoryByteReader::SeekFromStart(offset);
  }
  bool SeekBeforeEnd(uint32_t distance) override {
    return Coin() && MemoryByteReader::SeekBeforeEnd(distance);
  }
  std::size_t Read(std::span<uint8_t> dest) override {
    return MemoryByteReader::Read(dest.first(random() % (dest.size() + 1)));
  }

 private:
  bool Coin() { return random() % 2 == 0; }
  std::mt19937& random;
};

TEST(Mp3FuzzTest, RandomAndTruncatedBuffersGiveWellFormedText) {
  std::mt19937 random(kSeed);
  for (int round = 0; round < 3000; ++round) {
    const Bytes file = RandomFile(random);
    MemoryByteReader reader(file);
    ExpectWellFormed(DescribeMp3(&reader).text, "round " + std::to_string(round));
    FlakyReader flaky(file, random);
    ExpectWellFormed(DescribeMp3(&flaky).text, "flaky round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

TEST(Mp3FuzzTest, RandomFilesThroughThePlugInStayInsideTheDescriptionLimit) {
  HMODULE module = LoadLibraryA(TunesiftPath().c_str());
  ASSERT_NE(module, nullptr);
  const auto filterFile = reinterpret_cast<FilterFileProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, kFilterFileExport)));
  ASSERT_NE(filterFile, nullptr);

  TempFolder folder;
  std::mt19937 random(kSeed + 1);
  for (int round = 0; round < 60 && !HasFailure(); ++round) {
    const std::string path = folder.Write("zufall.mp3", RandomFile(random));
    std::array<char, kFilterBufferSize> buffer{};
    const char* label = nullptr;
    filterFile(path.c_str(), "mp3", buffer.data(), &label);
    ExpectWellFormed(buffer.data(), "file round " + std::to_string(round));
    // The plug-in keeps to its part of the buffer.
    for (std::size_t i = kMaxDescriptionBytes; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], 0) << "byte " << i << " in round " << round;
    }
  }
  FreeLibrary(module);
}

}  // namespace
