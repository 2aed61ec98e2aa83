#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "wharf/civil_time.h"
#include "wharf/request.h"

// Log lines gathered between two writes, grouped by the day file each belongs to, so that a
// burst of requests costs one file write instead of one per request, and a line written just
// before midnight still lands in its own day's file.
class AccessLogBuffer {
 public:
  struct DayText {
    CivilTime day;         // the local time of the day's first pending line
    std::string fileName;  // "websvrlog_20261206.txt"
    std::string text;      // the lines, each ending in "\r\n"
  };

  void Add(const CivilTime& localNow, const CRequest& request);
  // Every pending line, in the order added, one entry per day; the buffer is empty afterwards.
  std::vector<DayText> Take();
  std::size_t PendingBytes() const { return pendingBytes; }

 private:
  std::vector<DayText> days;
  std::size_t pendingBytes = 0;
};

// The log file is a text file: every "\n" goes to disk as "\r\n".
std::string WithCrLf(const std::string& text);
