/*
 * Converts between Unix seconds and calendar fields in the proleptic Gregorian calendar, and
 * formats and parses the date text of HTTP headers. Both conversions count days in eras of 400
 * years starting in March, so February's leap day falls at the end of the year. Weekday,
 * FormatHttpDate and ParseHttpDate all rely on these. ParseHttpDate chooses one of three fixed
 * layouts by the character at index 3 and checks the fields with IsRealDateTime.
 */
#include "wharf/civil_time.h"

#include <cstdio>

#include "base/text.h"

const char* const kDayAbbrev[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// Proleptic Gregorian day count (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 11 and 12 of the previous year. For year 1970, month 1,
  // day 1: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Floor division for negative years, so the era of year -1 is -1 and not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // doy counts from 1 March; January maps to month index 10, giving (1530+2)/5 = 306.
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilTime CivilFromUnix(std::int64_t unixSeconds) {
  // For -1 s, days=0 and rest=-1; the correction below gives rest=86399 and days=-1, which is
  // 23:59:59 of the previous day.
  std::int64_t days = unixSeconds / 86400;
  std::int64_t rest = unixSeconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Corrects for the leap days within the era before dividing by 365; each era holds 146097 days.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so values 10 and 11 are January and February of the next year,
  // which the year line adds back.
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::int64_t UnixFromCivil(const CivilTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

int Weekday(const CivilTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
  // For day -1: (-1 + 7 + 4) % 7 = 3, a Wednesday. Adding 7 keeps C++'s negative remainder from
  // producing a negative index.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool IsRealDateTime(const CivilTime& t) {
  static const int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1) return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = kDaysInMonth[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  // Seconds stop at 59, so a leap second of 60 is rejected.
  return t.day <= days && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
         t.second >= 0 && t.second < 60;
}

// The fields are fixed-width except the year, which widens past four digits, and the 40-byte
// buffer leaves room for that.
std::string FormatHttpDate(std::int64_t unixSeconds) {
  const CivilTime t = CivilFromUnix(unixSeconds);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDayAbbrev[Weekday(t)],
                t.day, kMonthAbbrev[t.month - 1], t.year, t.hour, t.minute, t.second);
  return text;
}

namespace {

// A fixed-width number field: leading white space skipped, then decimal digits.
std::optional<int> NumberAt(std::string_view value, std::size_t pos, std::size_t width) {
  // A field running past the end of the text makes the whole date fail.
  if (pos + width > value.size()) return std::nullopt;
  std::string_view field = TrimLeft(value.substr(pos, width));
  int n = 0;
  // Digits are read up to the first non-digit, and a field without digits gives 0. Fields are at
  // most 4 wide, so n stays under 10000.
  for (char c : field) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<int> MonthAt(std::string_view value, std::size_t pos) {
  if (pos + 3 > value.size()) return std::nullopt;
  for (int m = 0; m < 12; ++m) {
    // The three letters match a month abbreviation without regard to case.
    if (EqualsNoCase(value.substr(pos, 3), kMonthAbbrev[m])) return m + 1;
  }
  return std::nullopt;
}

struct DateLayout {
  std::size_t day, month, year, yearWidth, hour, minute, second;
};

}  // namespace

std::optional<std::int64_t> ParseHttpDate(std::string_view value) {
  if (value.size() < 4) return std::nullopt;
  DateLayout at;
  // A comma at index 3 means a three-letter day name, then the day at 5, month at 8, a four-digit
  // year at 12 and the time at 17, 20 and 23.
  if (value[3] == ',') {
    at = {5, 8, 12, 4, 17, 20, 23};
  } else if (value[3] == ' ') {
    // A space at index 3 puts the month at 4 and the day at 8, where a single digit has a leading
    // space that NumberAt trims. The time follows at 11, and the year at 20.
    at = {8, 4, 20, 4, 11, 14, 17};
  } else {
    const std::size_t p = value.find(", ");
    if (p == std::string_view::npos) return std::nullopt;
    // Otherwise a full day name ends at ", " and the fields follow at fixed offsets from it, with
    // a two-digit year.
    at = {p + 2, p + 5, p + 9, 2, p + 12, p + 15, p + 18};
  }
  const auto day = NumberAt(value, at.day, 2);
  const auto month = MonthAt(value, at.month);
  auto year = NumberAt(value, at.year, at.yearWidth);
  const auto hour = NumberAt(value, at.hour, 2);
  const auto minute = NumberAt(value, at.minute, 2);
  const auto second = NumberAt(value, at.second, 2);
  if (!day || !month || !year || !hour || !minute || !second || *year == 0) return std::nullopt;
  // Two-digit years below 51 fall in the 2000s and the rest in the 1900s, so 30 becomes 2030 and
  // 94 becomes 1994.
  if (*year < 100) *year += *year < 51 ? 2000 : 1900;
  const CivilTime t{*year, *month, *day, *hour, *minute, *second};
  // Rejects impossible dates such as day 0 or 31 of a 30-day month before conversion.
  if (!IsRealDateTime(t)) return std::nullopt;
  return UnixFromCivil(t);
}
