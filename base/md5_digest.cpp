/*
 * Computes MD5 digests of memory and of files. Update feeds bytes into a 64-byte buffer and calls
 * Transform on each full block; Finish appends padding and the bit length, then reads the state
 * out. Reset must come before the first Update, since a fresh object's state is zero rather than
 * the starting values; Digest and DigestOfFile both run Reset, Update and Finish in that order.
 */
#include "base/md5_digest.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr size_t kFileBlockSize = 64 * 1024;

constexpr std::array<uint32_t, 4> kInitialState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

constexpr std::array<int, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), RFC 1321 section 3.4.
constexpr std::array<uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

std::string ToHex(const std::array<uint8_t, 16>& digest) {
  std::string hex;
  char pair[3];
  for (uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace

std::string Md5Digest::Digest(std::span<const uint8_t> bytes) {
  Reset();
  Update(bytes);
  return ToHex(Finish());
}

std::string Md5Digest::Digest(std::string_view text) {
  return Digest(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Md5Digest::Reset() {
  state = kInitialState;
  byteCount = 0;
}

void Md5Digest::Update(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    // byteCount modulo 64 is the position inside the current block, so the buffer needs no
    // separate fill level; a block is transformed the moment its 64th byte arrives.
    pending[byteCount % 64] = byte;
    ++byteCount;
    if (byteCount % 64 == 0) Transform(pending.data());
  }
}

std::array<uint8_t, 16> Md5Digest::Finish() {
  // The length is taken before padding, because the padding bytes pass through Update and raise
  // byteCount.
  const uint64_t bitLength = byteCount * 8;
  const uint8_t marker = 0x80;
  Update(std::span(&marker, 1));
  const uint8_t zero = 0;
  while (byteCount % 64 != 56) Update(std::span(&zero, 1));
  std::array<uint8_t, 8> length;
  // The bit length is stored low byte first, as are the state words read out below.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bitLength >> (8 * i));
  Update(length);

  std::array<uint8_t, 16> digest;
  for (int word = 0; word < 4; ++word)
    for (int i = 0; i < 4; ++i) digest[word * 4 + i] = static_cast<uint8_t>(state[word] >> (8 * i));
  return digest;
}

void Md5Digest::Transform(const uint8_t* block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i)
    words[i] = block[i * 4] | block[i * 4 + 1] << 8 | block[i * 4 + 2] << 16 |
               static_cast<uint32_t>(block[i * 4 + 3]) << 24;

  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Four rounds of sixteen steps, each round with its own mixing function and word order; after
  // every step the four registers rotate one place.
  for (int i = 0; i < 64; ++i) {
    uint32_t mix;
    int index;
    if (i < 16) {
      mix = (b & c) | (~b & d);
      index = i;
    } else if (i < 32) {
      mix = (d & b) | (~d & c);
      index = (5 * i + 1) % 16;
    } else if (i < 48) {
      mix = b ^ c ^ d;
      index = (3 * i + 5) % 16;
    } else {
      mix = c ^ (b | ~d);
      index = (7 * i) % 16;
    }
    const uint32_t rotated = std::rotl(a + mix + kSine[i] + words[index], kShift[i]);
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

std::string DigestOfString(std::string_view text) {
  return Md5Digest().Digest(text);
}

// Reads in blocks, so a file of any size costs one buffer of memory.
bool DigestOfFile(const std::string& path, std::string& hex) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  Md5Digest digest;
  digest.Reset();
  std::vector<char> block(kFileBlockSize);
  // The last read may fill only part of the block; gcount gives how many bytes arrived, and end of
  // file then ends the loop.
  while (file) {
    file.read(block.data(), static_cast<std::streamsize>(block.size()));
    digest.Update(std::span(reinterpret_cast<const uint8_t*>(block.data()),
                            static_cast<size_t>(file.gcount())));
  }
  // bad() marks a real read error, as distinct from the end-of-file state that ends every loop; a
  // file of zero bytes also counts as failure.
  if (file.bad() || digest.byteCount == 0) return false;
  hex = ToHex(digest.Finish());
  return true;
}
