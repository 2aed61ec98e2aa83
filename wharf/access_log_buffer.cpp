/*
 * Gathers formatted log lines in CRLF form, one entry per run of lines sharing a day file, and
 * counts their bytes so the owner can decide when to write. Add appends to the last entry or opens
 * a new one. Take hands everything over and leaves the buffer empty.
 */
#include "wharf/access_log_buffer.h"

#include <utility>

#include "wharf/access_log_format.h"

// Puts a '\r' before each '\n', so "a\nb" becomes "a\r\nb". Text that already has "\r\n" would
// come out as "\r\r\n".
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

void AccessLogBuffer::Add(const CivilTime& localNow, const CRequest& request) {
  std::string fileName = AccessLogFileName(localNow);
  // Only the last entry is compared, so lines keep their order. A line after midnight opens a new
  // entry, and a clock set back to an earlier day opens another entry with a file name used
  // before.
  if (days.empty() || days.back().fileName != fileName) {
    days.push_back(DayText{localNow, std::move(fileName), {}});
  }
  const std::string line = WithCrLf(AccessLogLine(localNow, request));
  days.back().text += line;
  // Counts bytes after the CRLF conversion, the size they will have on disk.
  pendingBytes += line.size();
}

std::vector<AccessLogBuffer::DayText> AccessLogBuffer::Take() {
  pendingBytes = 0;
  // std::exchange leaves days empty, and pendingBytes is reset with it.
  return std::exchange(days, {});
}
