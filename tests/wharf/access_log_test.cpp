// The library's access log on a clock the test sets: every line reaches its day's file by the
// time the log is closed (as at ServerStop), also across midnight.

#include "wharf/access_log.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/wharf/wharf_fixture.h"

namespace {

// Only status, client address and path are set; every other request field keeps its default.
CRequest Answered(int status, const char* path) {
  CRequest request;
  request.statusCode = status;
  request.clientAddress = "10.0.0.2";
  request.urlPath = path;
  return request;
}

// Each test gets a fresh temporary folder. The log reads its time through a lambda that captures
// now by reference, so assigning now between writes moves the log's clock.
class AccessLogTest : public ::testing::Test {
 protected:
  std::string Folder() const { return tree.Root() + "\\"; }
  std::string Day(const char* fileName) const { return ReadFileText(tree.Path(fileName)); }

  TempTree tree;
  // Starts two seconds before the year ends, so the first test crosses midnight within three
  // writes.
  CivilTime now{2026, 12, 31, 23, 59, 58};
};

TEST_F(AccessLogTest, EveryLineIsInItsDayFileAfterCloseAcrossMidnight) {
  // A day file that already exists is appended to, and no title line is added.
  tree.File("websvrlog_20261231.txt", "earlier\r\n");
  {
    AccessLog log(Folder(), [&] { return now; });
    log.Write(Answered(200, "/a"));
    now.second = 59;
    log.Write(Answered(404, "/b"));
    now = {2027, 1, 1, 0, 0, 1};
    log.Write(Answered(304, "/c"));
    // Lines wait in memory until the log is closed, flushed or filled, so nothing has reached the
    // file yet.
    EXPECT_EQ(Day("websvrlog_20261231.txt"), "earlier\r\n") << "written before the close";
  }
  EXPECT_EQ(Day("websvrlog_20261231.txt"),
            "earlier\r\n"
            "31.12.2026 23:59:58  200  \t\t10.0.0.2\t/a \r\n"
            "31.12.2026 23:59:59  404  \t\t10.0.0.2\t/b \r\n");
  // The first write to a new day file puts a title line and an empty line before the entries.
  EXPECT_EQ(Day("websvrlog_20270101.txt"),
            "LogDatei f\xfcr Friday, January 01, 2027\r\n\r\n"
            "01.01.2027 00:00:01  304  \t\t10.0.0.2\t/c \r\n");
}

TEST_F(AccessLogTest, FlushWritesWhatIsPendingAndNothingTwice) {
  AccessLog log(Folder(), [&] { return now; });
  log.Write(Answered(200, "/a"));
  log.Flush();
  const std::string first = Day("websvrlog_20261231.txt");
  EXPECT_NE(first.find("\t/a \r\n"), std::string::npos);
  log.Flush();
  EXPECT_EQ(Day("websvrlog_20261231.txt"), first);
}

TEST_F(AccessLogTest, APileOfLinesIsWrittenWithoutWaitingForTheTimer) {
  AccessLog log(Folder(), [&] { return now; });
  const std::string path = "/" + std::string(200, 'p');
  for (int i = 0; i < 400; ++i) log.Write(Answered(200, path.c_str()));  // beyond 64 KiB
  // Each line is 241 bytes, so 400 lines come to 96,400 bytes, past the 65,536 of 64 KiB. At least
  // that much must reach the file with no Flush and no close.
  EXPECT_GE(Day("websvrlog_20261231.txt").size(), 64u * 1024);
}

TEST_F(AccessLogTest, AFolderThatCannotBeWrittenLosesTheLinesQuietly) {
  AccessLog log(tree.Path("missing") + "\\", [&] { return now; });
  log.Write(Answered(200, "/a"));
  log.Flush();
  // A folder that does not exist: Write and Flush raise nothing to the test, and no file content
  // appears.
  EXPECT_EQ(ReadFileText(tree.Path("missing\\websvrlog_20261231.txt")), "");
}

}  // namespace
