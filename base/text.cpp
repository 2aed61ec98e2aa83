/*
 * Trims and lower-cases text and compares it without regard to case. The Trim functions return
 * views into the caller's text, so they live only as long as that text does. LowerAsciiText and
 * EqualsNoCase change only A to Z, while LowerCaseText also maps the Windows-1252 capitals above
 * ASCII.
 */
#include "base/text.h"

namespace {

// Windows-1252 capitals outside ASCII and their small letters.
char LowerCaseChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Converting to unsigned first keeps bytes above 0x7F out of the signed range, so the
  // comparisons below can reach them.
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // This block sits 32 below its small letters, as A to Z does; for example 0xC4 becomes 0xE4.
  // 0xD7 is left as it is.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      return static_cast<char>(u + 16);
    case 0x9F:  // Y diaeresis
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

}  // namespace

std::string_view TrimLeft(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  // When the text holds only blanks, or is empty, the result is an empty view rather than the
  // untouched text.
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view blanks) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  // For example "  ab \n" becomes "ab".
  return TrimRight(TrimLeft(text, blanks), blanks);
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAsciiText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::string LowerCaseText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerCaseChar(c);
  return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z fold here, so accented capitals must match exactly.
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size check comes first because substr would otherwise yield a shorter piece that could
  // never equal the prefix.
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
