/*
 * Builds the log file's path and its stamped lines, and passes each whole line with CR LF to the
 * LogSink. Switch and Write share the enabled flag: until Switch is called with a level below 1,
 * every Write goes through.
 */
#include "config/log_file.h"

std::string LogPathFor(std::string_view executablePath) {
  std::string path(executablePath);
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('\\');
  // A dot inside a folder name is not the executable's extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + "_log.txt";
}

std::string FormatLogLine(const std::tm& localTime, std::string_view text) {
  char stamp[32] = {};
  // The stamp is at most 19 characters, well inside the 32-byte buffer.
  std::strftime(stamp, sizeof(stamp), "%d.%m.%Y %H:%M:%S", &localTime);
  std::string line(stamp);
  line += ' ';
  line += text;
  return line;
}

void LogFile::Switch(int logFileLevel) {
  enabled = logFileLevel >= 1;
}

void LogFile::Write(std::string_view text) {
  if (!enabled) return;
  std::time_t now = std::time(nullptr);
  std::tm localTime = {};
  // If localtime fails, the zeroed tm is used, so the line is still written.
  if (const std::tm* converted = std::localtime(&now)) localTime = *converted;
  std::string line = FormatLogLine(localTime, text);
  line += "\r\n";
  sink.Append(line);
}
