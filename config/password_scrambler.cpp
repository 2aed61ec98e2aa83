/*
 * Scrambles a password into upper-case hex and back. Each byte is XORed with a key byte made from
 * the fixed key, the byte's position and the digest of the online user name, then raised by
 * kOffset modulo 256. The output covers at least kKeyLength bytes: short passwords are padded with
 * zero bytes, which unscrambling drops, so a password's length is hidden up to that size. Both
 * directions must use the same user name, or the text reads back as different bytes.
 */
#include "config/password_scrambler.h"

#include <algorithm>
#include <cstdint>

#include "base/md5_digest.h"

namespace {

constexpr std::string_view kFixedKey = "Yonzvfoe\\PzsekgytmWdpoHiXuouib";
constexpr size_t kDigestKeyLength = 32;
constexpr size_t kKeyLength = std::max(kFixedKey.size(), kDigestKeyLength);
constexpr uint8_t kOffset = 20;

uint8_t KeyByte(const std::string& digestKey, size_t i) {
  // The fixed key repeats over its own length and the digest every 32 characters; the index is
  // truncated to 8 bits.
  return static_cast<uint8_t>(kFixedKey[i % kFixedKey.size()]) ^ static_cast<uint8_t>(i) ^
         static_cast<uint8_t>(digestKey[i % kDigestKeyLength]);
}

// Only upper-case hexadecimal digits count; anything else, lower case included, reads as 0,
// which is how stored values have always been read back.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

std::string ScramblePassword(std::string_view password, std::string_view onlineUsername) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::string digestKey = DigestOfString(onlineUsername);
  // Longer passwords are scrambled in full; shorter ones are padded up to kKeyLength.
  const size_t length = std::max(kKeyLength, password.size());
  std::string hex;
  hex.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    uint8_t plain = i < password.size() ? static_cast<uint8_t>(password[i]) : 0;
    // The addition wraps in 8 bits; for example, 0xF0 + 20 gives 0x04.
    uint8_t c = static_cast<uint8_t>((KeyByte(digestKey, i) ^ plain) + kOffset);
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::string UnscramblePassword(std::string_view scrambled, std::string_view onlineUsername) {
  const std::string digestKey = DigestOfString(onlineUsername);
  // Half the hex length gives the byte count, but never less than kKeyLength; missing digits read
  // as '0'.
  const size_t length = std::max(kKeyLength, scrambled.size() / 2);
  std::string password;
  for (size_t i = 0; i < length; ++i) {
    char high = 2 * i < scrambled.size() ? scrambled[2 * i] : '0';
    char low = 2 * i + 1 < scrambled.size() ? scrambled[2 * i + 1] : '0';
    uint8_t c = static_cast<uint8_t>(HexDigit(high) * 16 + HexDigit(low));
    // Subtracting kOffset wraps the same way as the addition in ScramblePassword, undoing it
    // before the XOR.
    uint8_t b = static_cast<uint8_t>(c - kOffset) ^ KeyByte(digestKey, i);
    // Padding bytes come back as 0 and are dropped, so a scrambled "" reads back as "".
    if (b != 0) password += static_cast<char>(b);
  }
  return password;
}
