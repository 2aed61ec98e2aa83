#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Row order of the rotations of a block made of `repeats` (two or more) copies of `period`, a
// word that is not itself a repetition. `periodRank[r]` is the row of the period's rotation r
// among the period's rotations.
//
// Rotations i and i + |period| are equal, so plain sorting leaves their order open; the stream's
// decoder expects the order of the original sorter, which sorts words of four bytes in buckets of
// two bytes and, once a bucket is sorted, overwrites the low half of its words with the rows
// inside the bucket. Later comparisons of equal rotations are then decided by those rows. This
// replays that procedure with constant-time comparisons: different rotations compare by
// periodRank, equal ones by the rows at the first already ranked position four bytes apart.
std::vector<std::int32_t> OrderPeriodicRotations(std::span<const std::uint8_t> period,
                                                 std::size_t repeats,
                                                 std::span<const std::int32_t> periodRank);
