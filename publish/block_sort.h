#pragma once

#include <cstdint>
#include <span>

// Sorts the rotations of a block and replaces the block by the last column of the sorted
// rotations. Returns the origin pointer: the row of the unrotated block. Rotations compare as
// unsigned bytes, cyclically, over the whole block; equal rotations of a periodic block take the
// row order the service's decoder was built against, which decides the origin pointer.
std::uint32_t SortRotations(std::span<std::uint8_t> block);
