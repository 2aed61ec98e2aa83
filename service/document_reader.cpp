/*
 * Reads service answers line by line over a view and a position. ExpectTag and ReadTagField each
 * consume one line through ReadAnswerLine. That lets answer grammars step through sections without
 * backtracking. HasTag and LeadingNumber do the matching and number parsing for these callers.
 */
#include "service/document_reader.h"

#include <algorithm>
#include <limits>

#include "service/debug_capture.h"

namespace {

std::string Tag(std::string_view name, bool closing) {
  std::string tag = closing ? "</" : "<";
  tag += name;
  tag += '>';
  return tag;
}

}  // namespace

bool HasTag(std::string_view line, std::string_view name) {
  return line.find(Tag(name, false)) != std::string_view::npos;
}

int LeadingNumber(std::string_view text) {
  // "-42x" gives -42; "abc" and "" give 0.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Equals 214748363: any value up to this still takes one more digit without leaving the int
  // range. "99999999999" stops after nine digits, at 999999999.
  constexpr int kMaxBeforeDigit = (std::numeric_limits<int>::max() - 9) / 10;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > kMaxBeforeDigit) break;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Looks for the LF only within the line's maximum, so reading a whole answer stays linear in its
// size however it is split.
bool ServiceDocumentReader::ReadAnswerLine(std::string_view& line) {
  if (position >= answer.size()) return false;
  const std::string_view rest = answer.substr(position);
  // A line with no LF inside the window is cut at kMaxAnswerLine bytes.
  const std::string_view window = rest.substr(0, kMaxAnswerLine);
  const size_t lineFeed = window.find('\n');
  if (lineFeed != std::string_view::npos) {
    line = window.substr(0, lineFeed);
    position += lineFeed + 1;
  } else {
    line = window;
    // Skips the piece plus one byte. With 600 bytes and no LF, the first call returns bytes 0–511,
    // and the next starts at byte 513.
    position += std::min(rest.size(), kMaxAnswerLine + 1);
  }
  // Anything after a NUL in the line is dropped, so an embedded zero byte ends the line for every
  // tag search.
  line = line.substr(0, line.find('\0'));
  return true;
}

bool ServiceDocumentReader::ExpectTag(std::string_view name) {
  std::string_view line;
  if (!ReadAnswerLine(line)) {
    // Only ExpectTag records the end of the answer in the capture; ReadTagField returns false
    // silently.
    if (capture) capture->Append(kEndOfResponseMarker);
    return false;
  }
  return HasTag(line, name);
}

bool ServiceDocumentReader::ReadTagField(std::string_view name, std::string& value) {
  value.clear();
  std::string_view line;
  if (!ReadAnswerLine(line)) return false;
  const std::string opening = Tag(name, false);
  const size_t open = line.find(opening);
  const size_t close = line.find(Tag(name, true));
  if (open == std::string_view::npos || close == std::string_view::npos) return false;
  const size_t start = open + opening.size();
  // When the closing tag comes first or directly after the opening one, value stays empty and the
  // call still succeeds.
  if (close > start) value = line.substr(start, close - start);
  return true;
}
