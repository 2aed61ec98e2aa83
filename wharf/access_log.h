#pragma once

#include <functional>
#include <string>

#include "wharf/access_log_buffer.h"

// The daily access log of a running server. Lines are kept in memory and written on the
// server's half-second timer, when they pile up, and at stop: a crash loses at most that half
// second, and a request costs no file operations of its own.
class AccessLog {
 public:
  using Clock = std::function<CivilTime()>;

  AccessLog(std::string folder, Clock clock);
  ~AccessLog();  // writes what is pending
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void Write(const CRequest& request);
  void Flush();

 private:
  void WriteDay(const AccessLogBuffer::DayText& day) const;

  std::string folder;
  Clock clock;
  AccessLogBuffer buffer;
};

// The local time now, as the log stamps its lines.
CivilTime LocalCivilNow();
