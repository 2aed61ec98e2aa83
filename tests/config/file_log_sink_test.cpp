// The log's lines in the file beside the executable.
#include "config/file_log_sink.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "base/module_path.h"
#include "config/log_file.h"

namespace {

TEST(FileLogSinkTest, ProgramPathLiesBesideTheRunningExecutable) {
  const FileLogSink sink(LogPathFor(ExecutablePath()));
  EXPECT_NE(sink.Path().find("config_system_test_log.txt"), std::string::npos) << sink.Path();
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
  FileLogSink sink{path};
  LogFile log(sink);
  log.Write("erste Zeile");
  log.Write("zweite Zeile");
  const std::regex lines(
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d erste Zeile\r\n"
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d zweite Zeile\r\n");
  EXPECT_TRUE(std::regex_match(Content(), lines)) << Content();
}

TEST_F(LogFileWriteTest, KeepsExistingContent) {
  std::ofstream(path, std::ios::binary) << "alt\r\n";
  FileLogSink sink{path};
  LogFile(sink).Write("neu");
  EXPECT_EQ(Content().rfind("alt\r\n", 0), 0u);
  EXPECT_NE(Content().find(" neu\r\n"), std::string::npos);
}

TEST_F(LogFileWriteTest, LevelZeroWritesNothingAndCreatesNoFile) {
  FileLogSink sink{path};
  LogFile log(sink);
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
  FileLogSink sink{path};
  LogFile log(sink);
  log.Write("eins");
  std::remove(path.c_str());
  log.Write("zwei");
  EXPECT_EQ(Content().find("eins"), std::string::npos);
  EXPECT_NE(Content().find("zwei"), std::string::npos);
}

TEST(LogFileUnwritableTest, FailureToOpenIsSilent) {
  FileLogSink sink("Z:\\no\\such\\folder\\x_log.txt");
  LogFile log(sink);
  EXPECT_NO_THROW(log.Write("verloren"));
}

}  // namespace
