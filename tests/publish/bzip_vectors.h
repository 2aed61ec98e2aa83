#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The reference inputs and their exact compressed streams (tests/publish/bzip_vectors).
struct StreamVector {
  std::string name;
  std::vector<std::uint8_t> input;
  std::vector<std::uint8_t> stream;
};

const std::vector<StreamVector>& StreamVectors();
