/*
 * Tests AccessLogBuffer, which files answered requests as log lines under the day of their local
 * time, and tests WithCrLf. Take returns one entry per day, in order, with its file name and text,
 * and leaves the buffer empty.
 */
#include "wharf/access_log_buffer.h"

#include <string>

#include <gtest/gtest.h>

namespace {

CRequest Answered(int status, const char* path) {
  CRequest request;
  request.statusCode = status;
  request.clientAddress = "10.0.0.2";
  request.urlPath = path;
  return request;
}

TEST(AccessLogBufferTest, LinesAroundMidnightGoToTheirOwnDays) {
  AccessLogBuffer buffer;
  // Two seconds before midnight and one second after: crossing the day, and here the year, splits
  // the lines into two files.
  buffer.Add({2026, 12, 31, 23, 59, 58}, Answered(200, "/a"));
  buffer.Add({2026, 12, 31, 23, 59, 59}, Answered(404, "/b"));
  buffer.Add({2027, 1, 1, 0, 0, 1}, Answered(304, "/c"));
  EXPECT_GT(buffer.PendingBytes(), 0u);
  const auto days = buffer.Take();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].fileName, "websvrlog_20261231.txt");
  // Buffered lines end in CR LF, while AccessLogLine itself ends a line with a single LF.
  EXPECT_EQ(days[0].text,
            "31.12.2026 23:59:58  200  \t\t10.0.0.2\t/a \r\n"
            "31.12.2026 23:59:59  404  \t\t10.0.0.2\t/b \r\n");
  EXPECT_EQ(days[1].fileName, "websvrlog_20270101.txt");
  EXPECT_EQ(days[1].day.year, 2027);
  EXPECT_EQ(days[1].text, "01.01.2027 00:00:01  304  \t\t10.0.0.2\t/c \r\n");
  EXPECT_EQ(buffer.PendingBytes(), 0u);
  EXPECT_TRUE(buffer.Take().empty());
}

TEST(AccessLogBufferTest, TextModeTurnsEveryLineFeedIntoCrLf) {
  EXPECT_EQ(WithCrLf("a\n\nb\n"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(WithCrLf(""), "");
}

}  // namespace
