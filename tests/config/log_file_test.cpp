#include "config/log_file.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(LogFileTest, LineCarriesDayMonthYearAndTime) {
  std::tm time = {};
  time.tm_mday = 5;
  time.tm_mon = 2;
  time.tm_year = 100;
  time.tm_hour = 17;
  time.tm_min = 4;
  time.tm_sec = 9;
  EXPECT_EQ(FormatLogLine(time, "Online-Verbindung besteht"),
            "05.03.2000 17:04:09 Online-Verbindung besteht");
}

TEST(LogFileTest, PathIsTheExecutableWithoutExtension) {
  struct Case {
    std::string executable, log;
  };
  const Case cases[] = {
      {"C:\\Programme\\Tolvane\\Tolvane.exe", "C:\\Programme\\Tolvane\\Tolvane_log.txt"},
      {"C:\\Tolvane 2.0\\Tolvane", "C:\\Tolvane 2.0\\Tolvane_log.txt"},
      {"C:\\a\\b.c.exe", "C:\\a\\b.c_log.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogPathFor(c.executable), c.log);
}

TEST(LogFileTest, DefaultPathLiesBesideTheRunningExecutable) {
  EXPECT_NE(LogFile().Path().find("config_core_test_log.txt"), std::string::npos)
      << LogFile().Path();
}

class LogFileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(path.c_str()); }
  void TearDown() override { std::remove(path.c_str()); }
  std::string Content() {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  bool Exists() { return std::ifstream(path).good(); }

  std::string path = "log_file_test_log.txt";
};

TEST_F(LogFileWriteTest, AppendsOneStampedLineEndingInCrLfPerWrite) {
  LogFile log(path);
  log.Write("erste Zeile");
  log.Write("zweite Zeile");
  const std::regex lines(
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d erste Zeile\r\n"
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d zweite Zeile\r\n");
  EXPECT_TRUE(std::regex_match(Content(), lines)) << Content();
}

TEST_F(LogFileWriteTest, KeepsExistingContent) {
  std::ofstream(path, std::ios::binary) << "alt\r\n";
  LogFile(path).Write("neu");
  EXPECT_EQ(Content().rfind("alt\r\n", 0), 0u);
  EXPECT_NE(Content().find(" neu\r\n"), std::string::npos);
}

TEST_F(LogFileWriteTest, LevelZeroWritesNothingAndCreatesNoFile) {
  LogFile log(path);
  EXPECT_TRUE(log.Enabled());
  log.Switch(0);
  log.Write("nicht da");
  EXPECT_FALSE(Exists());
  log.Switch(-3);
  log.Write("nicht da");
  EXPECT_FALSE(Exists());
  log.Switch(2);
  log.Write("wieder da");
  EXPECT_NE(Content().find("wieder da"), std::string::npos);
}

TEST_F(LogFileWriteTest, DeletedFileIsCreatedAgainByTheNextLine) {
  LogFile log(path);
  log.Write("eins");
  std::remove(path.c_str());
  log.Write("zwei");
  EXPECT_EQ(Content().find("eins"), std::string::npos);
  EXPECT_NE(Content().find("zwei"), std::string::npos);
}

TEST(LogFileUnwritableTest, FailureToOpenIsSilent) {
  LogFile log("Z:\\no\\such\\folder\\x_log.txt");
  EXPECT_NO_THROW(log.Write("verloren"));
}

}  // namespace
