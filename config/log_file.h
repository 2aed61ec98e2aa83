#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Where the log's lines go. The program appends them to the file beside its executable
// (FileLogSink); each line arrives whole, with its CR LF.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Append(std::string_view line) = 0;
};

// The program's log: stamped lines, switched on and off by the logging level.
class LogFile {
 public:
  // Enabled until the first Switch.
  explicit LogFile(LogSink& sink) : sink(sink) {}

  // Logging is on for a level of 1 or more.
  void Switch(int logFileLevel);
  void Write(std::string_view text);

  bool Enabled() const { return enabled; }

 private:
  bool enabled = true;
  LogSink& sink;
};

// The executable path without its extension, followed by "_log.txt".
std::string LogPathFor(std::string_view executablePath);
// "%d.%m.%Y %H:%M:%S", a blank and the text, without the line end.
std::string FormatLogLine(const std::tm& localTime, std::string_view text);
