#include "publish/periodic_block_sort.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <utility>

namespace {

// Blocks up to this length are Shell-sorted as a whole; longer ones go through the buckets.
constexpr std::size_t kShellSortMaxLength = 1024;
constexpr std::size_t kBucketCount = 65536;
// Sorted buckets at least this large keep their byte words: their rows do not fit the low half.
constexpr std::size_t kUnrankedBucketSize = 65535;
// Quicksort spans up to this width (high minus low) are finished by straight insertion.
constexpr std::ptrdiff_t kInsertionSortSpan = 10;
// Equal rotations are compared a word of four bytes at a time.
constexpr std::size_t kWordStride = 4;
constexpr std::int32_t kNoRankedWord = -1;

struct SizeClass {
  std::size_t smallest, largest;
};
// Buckets are sorted small ones first, so that large buckets meet ranked words early.
constexpr SizeClass kSizeClasses[] = {
    {2, 15}, {16, 255}, {256, 4095}, {4096, 65535}, {65536, SIZE_MAX}};

class PeriodicRotationOrder {
 public:
  PeriodicRotationOrder(std::span<const std::uint8_t> period, std::size_t repeats,
                        std::span<const std::int32_t> periodRank)
      : period(period),
        p(period.size()),
        n(period.size() * repeats),
        periodRank(periodRank),
        rankedStep(period.size(), kNoRankedWord) {}

  std::vector<std::int32_t> Run() {
    rows.resize(n);
    if (n <= kShellSortMaxLength) {
      std::iota(rows.begin(), rows.end(), 0);
      ShellSort();
    } else {
      BucketSort();
    }
    return std::move(rows);
  }

 private:
  std::size_t BucketOfResidue(std::size_t residue) const {
    return period[residue] * 256u + period[residue + 1 == p ? 0 : residue + 1];
  }
  bool IsRanked(std::size_t bucket) const { return bucketSize[bucket] < kUnrankedBucketSize; }

  // Rotation x sorts after rotation y. Different rotations compare by content; equal ones (same
  // residue) by the rows of their words at the first ranked position, as the original sorter's
  // word comparison would find them.
  bool Greater(std::int32_t x, std::int32_t y) const {
    if (x == y) return false;
    const std::size_t rx = static_cast<std::size_t>(x) % p;
    const std::size_t ry = static_cast<std::size_t>(y) % p;
    if (rx != ry) return periodRank[rx] > periodRank[ry];
    const std::int32_t step = rankedStep[rx];
    if (step == kNoRankedWord) return false;
    const std::size_t offset = static_cast<std::size_t>(step) * kWordStride;
    return rowInBucket[(static_cast<std::size_t>(x) + offset) % n] >
           rowInBucket[(static_cast<std::size_t>(y) + offset) % n];
  }

  void ShellSort() {
    std::size_t gap = 1;
    while (gap <= n) gap = 3 * gap + 1;
    do {
      gap /= 3;
      for (std::size_t i = gap; i < n; ++i) {
        const std::int32_t v = rows[i];
        std::size_t j = i;
        while (Greater(rows[j - gap], v)) {
          rows[j] = rows[j - gap];
          j -= gap;
          if (j < gap) break;
        }
        rows[j] = v;
      }
    } while (gap != 1);
  }

  void BucketSort() {
    bucketSize.assign(kBucketCount, 0);
    for (std::size_t r = 0; r < p; ++r) bucketSize[BucketOfResidue(r)] += n / p;
    std::vector<std::size_t> bucketStart(kBucketCount + 1, 0);
    for (std::size_t k = 0; k < kBucketCount; ++k) {
      bucketStart[k + 1] = bucketStart[k] + bucketSize[k];
    }
    // Each bucket starts out listing its positions in decreasing order.
    std::vector<std::size_t> freeEnd(bucketStart.begin() + 1, bucketStart.end());
    for (std::size_t i = 0, r = 0; i < n; ++i, r = r + 1 == p ? 0 : r + 1) {
      rows[--freeEnd[BucketOfResidue(r)]] = static_cast<std::int32_t>(i);
    }
    std::vector<std::uint32_t> sortOrder;
    for (const SizeClass& sizeClass : kSizeClasses) {
      for (std::size_t k = 0; k < kBucketCount; ++k) {
        if (bucketSize[k] >= sizeClass.smallest && bucketSize[k] <= sizeClass.largest) {
          sortOrder.push_back(static_cast<std::uint32_t>(k));
        }
      }
    }
    ComputeRankedSteps(sortOrder);
    rowInBucket.assign(n, 0);
    for (const std::uint32_t k : sortOrder) {
      const std::size_t start = bucketStart[k], size = bucketSize[k];
      QuickSort(static_cast<std::ptrdiff_t>(start), static_cast<std::ptrdiff_t>(start + size) - 1);
      if (!IsRanked(k)) continue;
      for (std::size_t row = 0; row < size; ++row) {
        rowInBucket[static_cast<std::size_t>(rows[start + row])] = static_cast<std::uint16_t>(row);
      }
    }
  }

  // For every residue, how many words ahead the first position lies whose bucket is already
  // ranked when the residue's own bucket is sorted. Positions four bytes apart form gcd(p, 4)
  // cycles over the residues; walking the buckets from the last sorted to the first turns
  // "ranked so far" into a shrinking set, so a find-next structure answers each question.
  void ComputeRankedSteps(const std::vector<std::uint32_t>& sortOrder) {
    const std::size_t cycles = std::gcd(p, kWordStride);
    const std::size_t cycleLength = p / cycles;
    // Each cycle is laid out twice in a row, then a sentinel slot that means "none".
    const std::size_t cycleSlots = 2 * cycleLength + 1;
    std::vector<std::int32_t> slotOf(p);
    std::vector<std::int32_t> next(cycles * cycleSlots);
    for (std::size_t c = 0; c < cycles; ++c) {
      const std::size_t base = c * cycleSlots;
      for (std::size_t j = 0, r = c; j < cycleLength; ++j, r = (r + kWordStride) % p) {
        slotOf[r] = static_cast<std::int32_t>(base + j);
        const bool ranked = IsRanked(BucketOfResidue(r));
        for (const std::size_t slot : {base + j, base + j + cycleLength}) {
          next[slot] = static_cast<std::int32_t>(ranked ? slot : slot + 1);
        }
      }
      next[base + 2 * cycleLength] = static_cast<std::int32_t>(base + 2 * cycleLength);
    }

    std::vector<std::size_t> residueStart(kBucketCount + 1, 0);
    for (std::size_t r = 0; r < p; ++r) ++residueStart[BucketOfResidue(r) + 1];
    std::partial_sum(residueStart.begin(), residueStart.end(), residueStart.begin());
    std::vector<std::int32_t> residues(p);
    {
      std::vector<std::size_t> fill(residueStart.begin(), residueStart.end() - 1);
      for (std::size_t r = 0; r < p; ++r) {
        residues[fill[BucketOfResidue(r)]++] = static_cast<std::int32_t>(r);
      }
    }

    const auto find = [&next](std::int32_t slot) {
      while (next[slot] != slot) {
        next[slot] = next[next[slot]];
        slot = next[slot];
      }
      return slot;
    };
    for (auto k = sortOrder.rbegin(); k != sortOrder.rend(); ++k) {
      const auto first = residues.begin() + static_cast<std::ptrdiff_t>(residueStart[*k]);
      const auto last = residues.begin() + static_cast<std::ptrdiff_t>(residueStart[*k + 1]);
      if (IsRanked(*k)) {
        for (auto r = first; r != last; ++r) {
          const std::int32_t slot = slotOf[*r];
          next[slot] = slot + 1;
          next[slot + cycleLength] = slot + static_cast<std::int32_t>(cycleLength) + 1;
        }
      }
      for (auto r = first; r != last; ++r) {
        const std::int32_t slot = slotOf[*r];
        const std::int32_t found = find(slot);
        const bool none = static_cast<std::size_t>(found) % cycleSlots == 2 * cycleLength;
        rankedStep[*r] = none ? kNoRankedWord : found - slot;
      }
    }
  }

  // Median-of-three quicksort with an explicit stack, larger part deferred; kept step for step,
  // because the order it leaves equal rotations in is part of the stream.
  void QuickSort(std::ptrdiff_t low, std::ptrdiff_t high) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending;
    std::int32_t* const row = rows.data();
    for (;;) {
      if (high - low > kInsertionSortSpan) {
        const std::ptrdiff_t mid = (low + high) / 2;
        if (Greater(row[low], row[mid])) std::swap(row[low], row[mid]);
        if (Greater(row[low], row[high])) std::swap(row[low], row[high]);
        if (Greater(row[mid], row[high])) std::swap(row[mid], row[high]);
        std::swap(row[mid], row[high - 1]);
        const std::int32_t pivot = row[high - 1];
        std::ptrdiff_t i = low, j = high - 1;
        for (;;) {
          ++i;
          while (Greater(pivot, row[i])) ++i;
          --j;
          while (Greater(row[j], pivot)) --j;
          if (i >= j) break;
          std::swap(row[i], row[j]);
        }
        std::swap(row[i], row[high - 1]);
        if (i - low > high - i) {
          pending.emplace_back(low, i - 1);
          low = i + 1;
        } else {
          pending.emplace_back(i + 1, high);
          high = i - 1;
        }
        continue;
      }
      for (std::ptrdiff_t i = low + 1; i <= high; ++i) {
        const std::int32_t v = row[i];
        std::ptrdiff_t j = i;
        while (Greater(row[j - 1], v)) {
          row[j] = row[j - 1];
          if (--j <= low) break;
        }
        row[j] = v;
      }
      if (pending.empty()) return;
      std::tie(low, high) = pending.back();
      pending.pop_back();
    }
  }

  std::span<const std::uint8_t> period;
  std::size_t p, n;
  std::span<const std::int32_t> periodRank;
  std::vector<std::int32_t> rankedStep;
  std::vector<std::int32_t> rows;
  std::vector<std::size_t> bucketSize;
  std::vector<std::uint16_t> rowInBucket;
};

}  // namespace

std::vector<std::int32_t> OrderPeriodicRotations(std::span<const std::uint8_t> period,
                                                 std::size_t repeats,
                                                 std::span<const std::int32_t> periodRank) {
  return PeriodicRotationOrder(period, repeats, periodRank).Run();
}
