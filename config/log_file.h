#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The program's log file beside the executable. Each line is appended with its own
// open/append/close, so other programs may read or delete the file between lines.
class LogFile {
 public:
  // Log beside the running executable; enabled until the first Switch.
  LogFile();
  explicit LogFile(std::string path);

  // Logging is on for a level of 1 or more.
  void Switch(int logFileLevel);
  void Write(std::string_view text);

  const std::string& Path() const { return path; }
  bool Enabled() const { return enabled; }

 private:
  bool enabled = true;
  std::string path;
};

// The executable path without its extension, followed by "_log.txt".
std::string LogPathFor(std::string_view executablePath);
// "%d.%m.%Y %H:%M:%S", a blank and the text, without the line end.
std::string FormatLogLine(const std::tm& localTime, std::string_view text);
