// The MP3 filter's reading of a file, on hostile bytes. Beyond "no crash": the description
// always has its seven tab-separated fields, however the tags are damaged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugins/tunesift/mp3_description.h"

namespace {

constexpr std::ptrdiff_t kFieldSeparators = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  MemoryByteReader reader(std::vector<uint8_t>(data, data + size));
  const Mp3Description description = DescribeMp3(&reader);
  if (std::count(description.text.begin(), description.text.end(), '\t') != kFieldSeparators) {
    std::abort();
  }
  return 0;
}
