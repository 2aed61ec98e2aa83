/*
 * Checks the conversions between Unix seconds and calendar fields: formatting the one HTTP date
 * form, parsing the three forms an If-Modified-Since header may carry, and converting both ways.
 * Parsing returns an empty optional for any value it rejects, so each bad case expects nullopt
 * rather than a clamped time. The round trip and the weekday checks hold the two conversion
 * directions and the day numbering to each other.
 */
#include "wharf/civil_time.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kNov6th1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

TEST(CivilTimeTest, FormatsHttpDates) {
  EXPECT_EQ(FormatHttpDate(kNov6th1994), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatHttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  // 951782400 falls on a leap day in a century year divisible by 400, so the leap-year rule must
  // take the 400 exception into account.
  EXPECT_EQ(FormatHttpDate(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
}

TEST(CivilTimeTest, ParsesTheThreeIfModifiedSinceForms) {
  struct Case {
    std::string value;
    std::optional<std::int64_t> expected;
  };
  // Day and month names match in any letter case. Impossible fields give nullopt instead of
  // rolling over into the next day or hour.
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", kNov6th1994},
      {"Sun Nov  6 08:49:37 1994", kNov6th1994},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kNov6th1994},
      {"sun, 06 NOV 1994 08:49:37 GMT", kNov6th1994},
      {"Thursday, 01-Jan-09 00:00:00 GMT", 1230768000},  // two-digit year below 51: 20xx
      {"Friday, 31-Dec-50 00:00:00 GMT", 2556057600},
      {"Sunday, 01-Jan-51 00:00:00 GMT", -599616000},   // 51 and above: 19xx
      {"Sun, 06 Nov 0000 08:49:37 GMT", std::nullopt},  // year 0
      {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},  // no such day
      {"Sun, 06 Nov 1994 08:60:37 GMT", std::nullopt},  // minute does not survive
      {"Sun, 06 Xyz 1994 08:49:37 GMT", std::nullopt},
      {"Sunday 06-Nov-94", std::nullopt},  // third form needs ", "
      {"Sun, 06 Nov", std::nullopt},       // too short for its fields
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHttpDate(c.value), c.expected) << c.value;
}

TEST(CivilTimeTest, RoundTripsCivilTimes) {
  // 4102444799 lies beyond the signed 32-bit range, so the round trip also covers seconds that
  // need 64 bits.
  for (std::int64_t t : {std::int64_t{0}, kNov6th1994, std::int64_t{4102444799}}) {
    EXPECT_EQ(UnixFromCivil(CivilFromUnix(t)), t);
  }
  // Weekday counts from 0 for Sunday, so the Unix epoch day comes out as 4.
  EXPECT_EQ(Weekday({2026, 12, 6}), 0);
  EXPECT_EQ(Weekday({1970, 1, 1}), 4);
}

}  // namespace
