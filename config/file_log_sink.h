#pragma once

#include <string>
#include <string_view>

#include "config/log_file.h"

// Appends each line with its own open/append/close, so other programs may read or delete the
// file between lines; a file that cannot be opened loses the line silently.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(std::string path) : path(std::move(path)) {}

  void Append(std::string_view line) override;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};
