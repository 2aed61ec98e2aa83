// Decodes arbitrary bytes as a compressed index. Whatever decodes must compress and decode back
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "publish/bzipper.h"
#include "publish/bzipper_decoder.h"

namespace {
// Keeps crafted streams of a few bytes that expand to many megabytes from filling the memory.
constexpr std::size_t kOutputLimit = 8u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> decoded;
  const DecompressResult result = DecompressBytes({data, size}, decoded, kOutputLimit);
  if (!result.ok) {
    if (result.error.empty()) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> again;
  if (!DecompressBytes(CompressBytes(decoded), again).ok || again != decoded) std::abort();
  return 0;
}
