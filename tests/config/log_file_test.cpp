#include "config/log_file.h"

#include <regex>
#include <string>
#include <vector>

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

// Keeps what the log hands on, line by line.
class MemorySink : public LogSink {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

TEST(LogFileTest, EachWriteIsOneStampedLineEndingInCrLf) {
  MemorySink sink;
  LogFile log(sink);
  log.Write("erste Zeile");
  log.Write("zweite Zeile");
  ASSERT_EQ(sink.lines.size(), 2u);
  const std::regex stamped("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d zweite Zeile\r\n");
  EXPECT_TRUE(std::regex_match(sink.lines[1], stamped)) << sink.lines[1];
}

TEST(LogFileTest, LevelBelowOneWritesNothing) {
  struct Case {
    int level;
    bool written;
  };
  const Case cases[] = {{0, false}, {-3, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    MemorySink sink;
    LogFile log(sink);
    log.Switch(c.level);
    log.Write("Zeile");
    EXPECT_EQ(log.Enabled(), c.written) << c.level;
    EXPECT_EQ(sink.lines.size(), c.written ? 1u : 0u) << c.level;
  }
}

}  // namespace
