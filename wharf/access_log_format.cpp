/*
 * Builds the text of the access log: the day's file name, the heading of a new file, and one line
 * per request with a time stamp and status. Client-supplied fields pass through LogSafe first.
 * Lines and heading end in a bare "\n", which the buffer converts to CRLF.
 */
#include "wharf/access_log_format.h"

#include <cstdio>

std::string AccessLogFileName(const CivilTime& localNow) {
  char name[40];
  std::snprintf(name, sizeof name, "websvrlog_%04d%02d%02d.txt", localNow.year, localNow.month,
                localNow.day);
  return name;
}

std::string AccessLogHeading(const CivilTime& localNow) {
  char date[64];
  // Weekday gives 0 for Sunday, matching kDayNames, and the month must be 1 to 12 to index
  // kMonthNames.
  std::snprintf(date, sizeof date, "%s, %s %02d, %04d", kDayNames[Weekday(localNow)],
                kMonthNames[localNow.month - 1], localNow.day, localNow.year);
  return "LogDatei für " + std::string(date) + "\n\n";
}

std::string LogSafe(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0x20 and 0x7F become %XX, so '\n' is written as "%0A". Bytes from 0x80 up pass
    // unchanged.
    if (c < 0x20 || c == 0x7f) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string AccessLogLine(const CivilTime& localNow, const CRequest& request) {
  char stamp[64];
  // Day.month.year, then the time, then the status padded to three digits, with two spaces and two
  // tabs before the client address.
  std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d  %03d  \t\t", localNow.day,
                localNow.month, localNow.year, localNow.hour, localNow.minute, localNow.second,
                request.statusCode);
  // The address and path are separated by a tab, and the path is always followed by one space.
  std::string line = stamp + LogSafe(request.clientAddress) + "\t" + LogSafe(request.urlPath) + " ";
  if (request.hasQuery) {
    // The query is written only when the request had one, after "? ".
    line += "? " + LogSafe(request.query);
  }
  return line + "\n";
}
