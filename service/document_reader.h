#pragma once

#include <string>
#include <string_view>

class DebugCapture;

// Reads a service answer line by line. Every operation consumes the line it looked at, also
// when it fails; the answer grammars rely on that.
class ServiceDocumentReader {
 public:
  // `answer` must outlive the reader; `capture` may be null.
  explicit ServiceDocumentReader(std::string_view answer, DebugCapture* capture = nullptr)
      : answer(answer), capture(capture) {}

  // The next line without its LF, cut at a NUL byte; false at the end of the answer.
  bool ReadAnswerLine(std::string_view& line);
  // Reads one line; true when it holds "<name>".
  bool ExpectTag(std::string_view name);
  // Reads one line; true when it holds both "<name>" and "</name>", `value` being the text
  // between the first of each (empty when the closing tag comes first).
  bool ReadTagField(std::string_view name, std::string& value);

 private:
  std::string_view answer;
  size_t position = 0;
  DebugCapture* capture;
};

// A line longer than this is returned in pieces; the byte after each piece is skipped.
inline constexpr size_t kMaxAnswerLine = 512;

// True when `line` holds "<name>".
bool HasTag(std::string_view line, std::string_view name);
// The leading decimal number of a field (an optional minus sign, then digits); 0 without digits.
// Stops before the int range would be left, so a hostile field cannot overflow.
int LeadingNumber(std::string_view text);
