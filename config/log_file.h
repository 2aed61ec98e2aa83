#pragma once

#include <string_view>

// The program's log file beside the executable; filled in by the local-state work.
class LogFile {
 public:
  void Switch(int logFileLevel) { (void)logFileLevel; }
  void Write(std::string_view text) { (void)text; }
};
