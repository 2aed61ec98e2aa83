/*
 * Tests the access log's text pieces: the daily file name and heading built from a CivilTime, and
 * one line per request carrying date, time, status, client address, path and query. The heading's
 * English weekday and month names and the fixed spacing in the line are part of the expected text.
 */
#include "wharf/access_log_format.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(AccessLogFormatTest, FileNameAndHeadingFollowTheLocalDate) {
  const CivilTime sunday{2026, 12, 6, 23, 59, 59};
  EXPECT_EQ(AccessLogFileName(sunday), "websvrlog_20261206.txt");
  EXPECT_EQ(AccessLogHeading(sunday), "LogDatei für Sunday, December 06, 2026\n\n");
}

TEST(AccessLogFormatTest, LinesCarryStatusClientPathAndQuery) {
  CRequest request;
  request.statusCode = 400;
  request.clientAddress = "10.0.0.2";
  request.urlPath = "/index.html";
  request.query = "a=1";
  request.hasQuery = true;
  const CivilTime when{2026, 3, 4, 5, 6, 7};
  // With hasQuery set, the path is followed by " ? " and the query; without it, only a trailing
  // space follows.
  EXPECT_EQ(AccessLogLine(when, request),
            "04.03.2026 05:06:07  400  \t\t10.0.0.2\t/index.html ? a=1\n");
  request.statusCode = 304;
  request.hasQuery = false;
  request.query.clear();
  EXPECT_EQ(AccessLogLine(when, request), "04.03.2026 05:06:07  304  \t\t10.0.0.2\t/index.html \n");
}

TEST(AccessLogFormatTest, ControlBytesCannotForgeLines) {
  CRequest request;
  request.statusCode = 404;
  request.clientAddress = "1.2.3.4";
  request.urlPath = "/a\r\n01.01.2026 00:00:00  200";
  // CR and LF in the path are written as %0D%0A, so the path cannot start a new log line. {2026,
  // 1, 1} leaves the time fields at zero, which prints as 00:00:00.
  EXPECT_EQ(AccessLogLine({2026, 1, 1}, request),
            "01.01.2026 00:00:00  404  \t\t1.2.3.4\t/a%0D%0A01.01.2026 00:00:00  200 \n");
}

}  // namespace
