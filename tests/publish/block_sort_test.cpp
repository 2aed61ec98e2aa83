/*
 * Checks SortRotations, which rewrites a block as the last column of its sorted rotations and
 * returns the row where the unrotated block sits, against two independent sorters. NaiveSort
 * compares whole rotations and is exact only when no two rotations are equal. ReferenceSorter
 * follows the stated steps, and it alone judges periodic blocks, where the order of equal
 * rotations decides the origin. Both sorters produce a row order that SortedFrom turns into the
 * same (last column, origin) pair that Sort reads back.
 */
#include "publish/block_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// lastColumn[i] is the byte just before the rotation at row i, and origin is the row holding
// rotation 0.
struct Sorted {
  Bytes lastColumn;
  std::uint32_t origin;
  bool operator==(const Sorted&) const = default;
};

// rows[row] is the start of the rotation at that row, and its last byte is at (start + n - 1) % n.
// For "abc" with rows {0, 1, 2} the last column is c, a, b and the origin is 0.
Sorted SortedFrom(const Bytes& block, const std::vector<std::int32_t>& rows) {
  const std::size_t n = block.size();
  Sorted sorted{Bytes(n), 0};
  for (std::size_t row = 0; row < n; ++row) {
    const std::size_t start = static_cast<std::size_t>(rows[row]);
    if (start == 0) sorted.origin = static_cast<std::uint32_t>(row);
    sorted.lastColumn[row] = block[(start + n - 1) % n];
  }
  return sorted;
}

// The block is taken by value because SortRotations overwrites it with the last column.
Sorted Sort(Bytes block) {
  const std::uint32_t origin = SortRotations(block);
  return {block, origin};
}

// Rotations compared byte by byte: right for blocks without equal rotations.
Sorted NaiveSort(const Bytes& block) {
  const std::size_t n = block.size();
  std::vector<std::int32_t> rows(n);
  std::iota(rows.begin(), rows.end(), 0);
  // Equal rotations compare as not less, so std::sort may leave them in any order. For that reason
  // this sorter is used only on blocks without repetition.
  std::sort(rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t x = block[(a + k) % n], y = block[(b + k) % n];
      if (x != y) return x < y;
    }
    return false;
  });
  return SortedFrom(block, rows);
}

// The original sorter, step for step as the stream format describes it: Shell sort of whole
// rotations up to 1024 bytes; above, words of four bytes in two-byte buckets, sorted small
// buckets first by median-of-three quicksort, each sorted bucket's words then carrying its rows.
// Slow on periodic blocks, so only small ones go through it.
class ReferenceSorter {
 public:
  // b refers to the caller's block, which must outlive the sorter.
  explicit ReferenceSorter(const Bytes& block) : b(block), n(block.size()), rows(n) {}

  Sorted Run() {
    if (n <= 1024) {
      std::iota(rows.begin(), rows.end(), 0);
      ShellSort();
    } else {
      BucketSort();
    }
    return SortedFrom(b, rows);
  }

 private:
  // Compares up to n bytes of the two rotations, wrapping around the block.
  bool RotationGreater(std::int32_t x, std::int32_t y) const {
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t a = b[(x + k) % n], c = b[(y + k) % n];
      if (a != c) return a > c;
    }
    return false;
  }

  // Compares four words at offsets 0, 4, 8 and 12, which cover 16 bytes, then moves both starts on
  // by 16 modulo n. Returning to x0 means a full lap, so the rotations are equal. The 16 words
  // past n mirror the first 16, so reading x + 12 needs no wrap.
  bool WordGreater(std::int32_t x, std::int32_t y) const {
    if (x == y) return false;
    const std::int32_t x0 = x;
    for (;;) {
      for (int t = 0; t < 16; t += 4) {
        if (key[x + t] != key[y + t]) return key[x + t] > key[y + t];
      }
      x += 16;
      y += 16;
      if (x >= static_cast<std::int32_t>(n)) x -= static_cast<std::int32_t>(n);
      if (y >= static_cast<std::int32_t>(n)) y -= static_cast<std::int32_t>(n);
      if (x == x0) return false;
    }
  }

  // The gap grows 1, 4, 13, ... past n and shrinks by a third before each pass. For n = 10 it
  // reaches 13, so the passes use gaps 4 and then 1.
  void ShellSort() {
    std::size_t g = 1;
    while (g <= n) g = 3 * g + 1;
    do {
      g /= 3;
      for (std::size_t i = g; i < n; ++i) {
        const std::int32_t v = rows[i];
        std::size_t j = i;
        // j - g is valid because i >= g and the loop breaks once j < g.
        while (RotationGreater(rows[j - g], v)) {
          rows[j] = rows[j - g];
          j -= g;
          if (j < g) break;
        }
        rows[j] = v;
      }
    } while (g != 1);
  }

  // key[i] packs the four bytes starting at i, wrapping at the end, so "abcd" gives 0x61626364 in
  // bucket 0x6162. A counting sort on the top 16 bits groups rows by their first two bytes. The
  // buckets are then sorted by size class, from small to large, skipping empty and one-element
  // buckets. After each sort the low 16 bits of its words become their rank, which orders later
  // comparisons that reach those words.
  void BucketSort() {
    key.resize(n + 16);
    for (std::size_t i = 0; i < n; ++i) {
      key[i] = static_cast<std::uint32_t>(b[i] << 24 | b[(i + 1) % n] << 16 | b[(i + 2) % n] << 8 |
                                          b[(i + 3) % n]);
    }
    // Mirrors the first 16 words past n for the wrap-free reads in WordGreater.
    for (std::size_t t = 0; t < 16; ++t) key[n + t] = key[t % n];
    std::vector<std::size_t> size(65536), start(65537);
    for (std::size_t i = 0; i < n; ++i) ++size[key[i] >> 16];
    for (std::size_t k = 0; k < 65536; ++k) start[k + 1] = start[k] + size[k];
    std::vector<std::size_t> end(start.begin() + 1, start.end());
    // Decrementing end fills each bucket from its back, so rows within a bucket start in
    // descending order before sorting.
    for (std::size_t i = 0; i < n; ++i) rows[--end[key[i] >> 16]] = static_cast<std::int32_t>(i);
    const std::pair<std::size_t, std::size_t> classes[] = {
        {2, 15}, {16, 255}, {256, 4095}, {4096, 65535}, {65536, 900000}};
    for (const auto& [low, high] : classes) {
      for (std::size_t k = 0; k < 65536; ++k) {
        if (size[k] < low || size[k] > high) continue;
        QuickSort(static_cast<std::ptrdiff_t>(start[k]),
                  static_cast<std::ptrdiff_t>(start[k] + size[k]) - 1);
        // Buckets of 65535 or more keep their original low bytes.
        if (size[k] >= 65535) continue;
        for (std::size_t r = 0; r < size[k]; ++r) {
          const std::size_t a = static_cast<std::size_t>(rows[start[k] + r]);
          key[a] = (key[a] & 0xFFFF0000u) | static_cast<std::uint32_t>(r);
          // Keeps the mirrored tail equal to the first 16 words after they are ranked.
          if (a < 16) key[n + a] = key[a];
        }
      }
    }
  }

  // Uses an explicit stack of pending ranges. Ranges of more than 11 rows are partitioned around a
  // median of three, the larger side is pushed, and the loop continues with the smaller. Shorter
  // ranges get insertion sort, after which the next range is popped.
  void QuickSort(std::ptrdiff_t lo, std::ptrdiff_t hi) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> stack;
    std::ptrdiff_t l = lo, r = hi;
    for (;;) {
      if (r - l > 10) {
        const std::ptrdiff_t m = (l + r) / 2;
        if (WordGreater(rows[l], rows[m])) std::swap(rows[l], rows[m]);
        if (WordGreater(rows[l], rows[r])) std::swap(rows[l], rows[r]);
        if (WordGreater(rows[m], rows[r])) std::swap(rows[m], rows[r]);
        // The pivot is parked at r - 1. After the median step, rows[l] is not greater and rows[r]
        // not less than the pivot, so both scans stop at these sentinels.
        std::swap(rows[m], rows[r - 1]);
        const std::int32_t pivot = rows[r - 1];
        std::ptrdiff_t i = l, j = r - 1;
        for (;;) {
          ++i;
          while (WordGreater(pivot, rows[i])) ++i;
          --j;
          while (WordGreater(rows[j], pivot)) --j;
          if (i < j) {
            std::swap(rows[i], rows[j]);
          } else {
            break;
          }
        }
        // Moves the pivot into its final row i, between the two sides.
        std::swap(rows[i], rows[r - 1]);
        if (i - l > r - i) {
          stack.emplace_back(l, i - 1);
          l = i + 1;
        } else {
          stack.emplace_back(i + 1, r);
          r = i - 1;
        }
      } else {
        // Insertion sort over a short range. Breaking at j <= l keeps rows[j - 1] inside the
        // range.
        for (std::ptrdiff_t i = l + 1; i <= r; ++i) {
          const std::int32_t v = rows[i];
          std::ptrdiff_t j = i;
          while (WordGreater(rows[j - 1], v)) {
            rows[j] = rows[j - 1];
            --j;
            if (j <= l) break;
          }
          rows[j] = v;
        }
        if (stack.empty()) return;
        std::tie(l, r) = stack.back();
        stack.pop_back();
      }
    }
  }

  const Bytes& b;
  std::size_t n;
  std::vector<std::int32_t> rows;
  std::vector<std::uint32_t> key;
};

// Each byte is one of the first `alphabet` letters starting at 'a'.
Bytes RandomWord(std::mt19937& generator, std::size_t length, unsigned alphabet) {
  Bytes word(length);
  for (std::uint8_t& byte : word) byte = static_cast<std::uint8_t>('a' + generator() % alphabet);
  return word;
}

// True when the block equals itself shifted by some proper divisor p of its length, that is, a
// shorter word repeated. For "abab", p = 2 divides 4 and bytes 2..3 equal bytes 0..1. A single
// byte gives false.
bool IsRepetition(const Bytes& block) {
  const std::size_t n = block.size();
  for (std::size_t p = 1; p < n; ++p) {
    if (n % p != 0) continue;
    if (std::equal(block.begin() + static_cast<std::ptrdiff_t>(p), block.end(), block.begin())) {
      return true;
    }
  }
  return false;
}

TEST(BlockSortTest, OrdersRotationsOfBlocksWithoutRepetitionLikeAPlainSort) {
  std::mt19937 generator(1);
  for (int round = 0; round < 300; ++round) {
    // The first 200 rounds stay at 40 bytes or less and the rest go up to 3000. This covers both
    // the Shell sort path (up to 1024) and the bucket path.
    const std::size_t length = 1 + generator() % (round < 200 ? 40 : 3000);
    // Small alphabets give long shared prefixes and near-periodic blocks.
    const Bytes block = RandomWord(generator, length, 1 + generator() % 4);
    // Repetitions are skipped because NaiveSort leaves their equal rotations in no fixed order.
    if (IsRepetition(block)) continue;
    const Sorted naive = NaiveSort(block);
    EXPECT_EQ(Sort(block), naive) << "length " << length;
    EXPECT_EQ(ReferenceSorter(block).Run(), naive) << "length " << length;
  }
}

// Equal rotations of a periodic block are ordered as the original sorter leaves them; that
// order decides the origin pointer.
TEST(BlockSortTest, OrdersEqualRotationsOfPeriodicBlocksAsTheOriginalSorter) {
  std::mt19937 generator(2);
  // Single letters repeated 1, 2, 700 and 1500 times fall on both sides of the 1024-byte split.
  // "aab" times 4000 gives a 12000-byte block.
  const std::vector<std::pair<std::string, std::size_t>> fixed = {
      {"zz*", 2}, {"ab*", 400}, {"ab*", 1500}, {"x", 1},       {"x", 2},
      {"x", 700}, {"x", 1500},  {"ab", 1000},  {"abab*", 300}, {"aab", 4000}};
  std::vector<Bytes> blocks;
  for (const auto& [word, repeats] : fixed) {
    Bytes block;
    for (std::size_t i = 0; i < repeats; ++i) block.insert(block.end(), word.begin(), word.end());
    blocks.push_back(block);
  }
  for (int round = 0; round < 120; ++round) {
    const std::size_t period = 1 + generator() % (round < 60 ? 12 : 200);
    // Even rounds repeat a word at most 21 times. Odd rounds allow up to about 6000 bytes plus one
    // period.
    const std::size_t repeats = 2 + generator() % (round % 2 == 0 ? 20 : 6000 / period);
    const Bytes word = RandomWord(generator, period, 1 + generator() % 3);
    Bytes block;
    for (std::size_t i = 0; i < repeats; ++i) block.insert(block.end(), word.begin(), word.end());
    blocks.push_back(block);
  }
  for (const Bytes& block : blocks) {
    // Periodic blocks are checked only against ReferenceSorter, whose handling of ties fixes the
    // origin that is expected.
    EXPECT_EQ(Sort(block), ReferenceSorter(block).Run()) << "length " << block.size();
  }
}

}  // namespace
