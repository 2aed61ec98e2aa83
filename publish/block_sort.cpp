#include "publish/block_sort.h"

#include <divsufsort.h>

#include <algorithm>
#include <vector>

#include "publish/periodic_block_sort.h"

namespace {

// Start of the least rotation, by the two-candidate scan: linear time, no extra memory.
std::size_t LeastRotation(std::span<const std::uint8_t> text) {
  const std::size_t n = text.size();
  std::size_t i = 0, j = 1, k = 0;
  while (i < n && j < n && k < n) {
    std::size_t a = i + k, b = j + k;
    if (a >= n) a -= n;
    if (b >= n) b -= n;
    if (text[a] == text[b]) {
      ++k;
      continue;
    }
    if (text[a] > text[b]) {
      i += k + 1;
    } else {
      j += k + 1;
    }
    if (i == j) ++j;
    k = 0;
  }
  return std::min(i, j);
}

// Smallest p such that the text is text[0..p) repeated; the text's length when it is none.
std::size_t SmallestPeriod(std::span<const std::uint8_t> text, std::vector<std::int32_t>& scratch) {
  const std::size_t n = text.size();
  scratch.assign(n, 0);
  std::int32_t border = 0;
  for (std::size_t i = 1; i < n; ++i) {
    while (border > 0 && text[i] != text[border]) border = scratch[border - 1];
    if (text[i] == text[border]) ++border;
    scratch[i] = border;
  }
  const std::size_t shift = n - static_cast<std::size_t>(scratch[n - 1]);
  return n % shift == 0 ? shift : n;
}

// Sorts the rotations of a text that is no repetition. Its least rotation is then a word smaller
// than all its proper suffixes, and for such a word the order of the suffixes is the order of the
// rotations, so a plain suffix sort of that rotation does the work. Leaves the least rotation in
// `rotated` and its suffix order in `order`; returns where the least rotation starts.
std::size_t SortLeastRotation(std::span<const std::uint8_t> text,
                              std::vector<std::uint8_t>& rotated,
                              std::vector<std::int32_t>& order) {
  const std::size_t n = text.size();
  const std::size_t least = LeastRotation(text);
  rotated.resize(n);
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(least), text.end(), rotated.begin());
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(least),
            rotated.begin() + static_cast<std::ptrdiff_t>(n - least));
  order.resize(n);
  divsufsort(rotated.data(), order.data(), static_cast<std::int32_t>(n));
  return least;
}

std::uint32_t SortDistinctRotations(std::span<std::uint8_t> block,
                                    std::vector<std::int32_t>& order) {
  const std::size_t n = block.size();
  std::vector<std::uint8_t> rotated;
  const std::size_t least = SortLeastRotation(block, rotated, order);
  const std::size_t originSuffix = (n - least) % n;
  std::uint32_t origin = 0;
  for (std::size_t row = 0; row < n; ++row) {
    const std::size_t suffix = static_cast<std::size_t>(order[row]);
    if (suffix == originSuffix) origin = static_cast<std::uint32_t>(row);
    block[row] = rotated[suffix == 0 ? n - 1 : suffix - 1];
  }
  return origin;
}

std::uint32_t SortPeriodicRotations(std::span<std::uint8_t> block, std::size_t period) {
  const std::size_t n = block.size();
  const std::vector<std::uint8_t> word(block.begin(),
                                       block.begin() + static_cast<std::ptrdiff_t>(period));
  std::vector<std::int32_t> wordRank(period);
  {
    std::vector<std::uint8_t> rotated;
    std::vector<std::int32_t> suffixOrder;
    const std::size_t least = SortLeastRotation(word, rotated, suffixOrder);
    for (std::size_t row = 0; row < period; ++row) {
      wordRank[(static_cast<std::size_t>(suffixOrder[row]) + least) % period] =
          static_cast<std::int32_t>(row);
    }
  }
  const std::vector<std::int32_t> order = OrderPeriodicRotations(word, n / period, wordRank);
  std::uint32_t origin = 0;
  for (std::size_t row = 0; row < n; ++row) {
    const std::size_t start = static_cast<std::size_t>(order[row]);
    if (start == 0) origin = static_cast<std::uint32_t>(row);
    block[row] = word[(start + n - 1) % period];
  }
  return origin;
}

}  // namespace

std::uint32_t SortRotations(std::span<std::uint8_t> block) {
  if (block.empty()) return 0;
  std::vector<std::int32_t> scratch;
  const std::size_t period = SmallestPeriod(block, scratch);
  if (period < block.size()) {
    std::vector<std::int32_t>().swap(scratch);
    return SortPeriodicRotations(block, period);
  }
  return SortDistinctRotations(block, scratch);
}
