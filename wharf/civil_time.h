#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time without a zone; the caller knows whether it is UTC or local.
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

std::int64_t DaysFromCivil(int year, int month, int day);
CivilTime CivilFromUnix(std::int64_t unixSeconds);
std::int64_t UnixFromCivil(const CivilTime& t);
int Weekday(const CivilTime& t);  // 0 Sunday .. 6 Saturday
bool IsRealDateTime(const CivilTime& t);

// "Sun, 06 Nov 1994 08:49:37 GMT" for a UTC time.
std::string FormatHttpDate(std::int64_t unixSeconds);

// The three date forms a client may send in If-Modified-Since, told apart by the fourth
// character. Seconds since 1970 UTC, or nothing when the value is not a usable date.
std::optional<std::int64_t> ParseHttpDate(std::string_view value);

extern const char* const kDayAbbrev[7];
extern const char* const kDayNames[7];
extern const char* const kMonthAbbrev[12];
extern const char* const kMonthNames[12];
