/*
 * Percent-encodes text byte by byte: ASCII letters, digits and the kept marks pass, a blank
 * becomes the caller's replacement, and any other byte becomes uppercase "%XX", so FormEncode("a
 * b?") gives "a+b%3F".
 */
#include "service/url_encoding.h"

#include <cstdio>

namespace {

constexpr std::string_view kKeptMarks = "$-_.!~(),";

bool IsAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Encode(std::string_view text, std::string_view alsoKept, std::string_view blank) {
  std::string out;
  out.reserve(text.size() * 3);
  char escape[4];
  for (char c : text) {
    if (IsAsciiAlphanumeric(c) || kKeptMarks.find(c) != std::string_view::npos ||
        alsoKept.find(c) != std::string_view::npos) {
      out += c;
    } else if (c == ' ') {
      out += blank;
    } else {
      // The buffer holds '%', two hex digits and the terminator; the unsigned char cast stops
      // bytes above 0x7F from sign-extending into extra digits.
      std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
      out += escape;
    }
  }
  return out;
}

}  // namespace

std::string FormEncode(std::string_view text) {
  return Encode(text, "", "+");
}

std::string PathEncode(std::string_view text) {
  return Encode(text, "/", "%20");
}
