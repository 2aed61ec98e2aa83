#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "publish/byte_stream.h"

// Compresses the web index into the block-sorted, arithmetic-coded stream the service reads.
// Keeps no state between calls; each call holds the working storage of one block.
class CBZipper {
 public:
  // Compresses the input file into the output file, which it creates or replaces, and gives the
  // output the input's access and modification times and permission mode. False if either file
  // cannot be opened or a read, write, close or the copying of times and mode fails; the output
  // path then keeps what it held before.
  bool Compress(const std::string& inputPath, const std::string& outputPath);

  // The same on streams: false on a read or write error.
  bool Compress(ByteSource& input, ByteSink& output);
};

// The compressed form of `input`.
std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> input);
