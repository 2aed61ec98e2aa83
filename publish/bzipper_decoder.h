#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "publish/byte_stream.h"

// Reads what CBZipper writes, so round trips can be checked and the demo can show what the
// service receives. Holds one block at a time, whatever the stream's length.
struct DecompressResult {
  bool ok = false;
  std::string error;       // one line, empty on success
  std::size_t blocks = 0;  // blocks decoded, the last one included
};

// Decodes the stream block by block into `output`. Bytes of a stream that turns out damaged may
// already have been written when the result reports the failure.
DecompressResult DecompressStream(ByteSource& input, ByteSink& output);

// Decodes a file into a file that appears only if the whole stream is sound.
DecompressResult DecompressFile(const std::string& inputPath, const std::string& outputPath);

// Decodes bytes; `output` receives at most `outputLimit` bytes, more makes the decoding fail.
DecompressResult DecompressBytes(std::span<const std::uint8_t> input,
                                 std::vector<std::uint8_t>& output,
                                 std::size_t outputLimit = SIZE_MAX);
