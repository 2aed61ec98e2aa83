#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One running MD5 computation (RFC 1321). Digest() resets it first, so an object can be reused.
class Md5Digest {
 public:
  // 32 lower-case hexadecimal digits, two per digest byte in digest order.
  std::string Digest(std::span<const uint8_t> bytes);
  std::string Digest(std::string_view text);

 private:
  friend bool DigestOfFile(const std::string& path, std::string& hex);

  void Reset();
  void Update(std::span<const uint8_t> bytes);
  std::array<uint8_t, 16> Finish();
  void Transform(const uint8_t* block);

  std::array<uint32_t, 4> state{};
  uint64_t byteCount = 0;
  std::array<uint8_t, 64> pending{};
};

std::string DigestOfString(std::string_view text);

// Reads the whole file; false (and `hex` unchanged) when it cannot be opened or read, or is empty.
bool DigestOfFile(const std::string& path, std::string& hex);
