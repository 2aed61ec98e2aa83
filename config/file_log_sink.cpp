/*
 * Writes each line by opening the file in binary append mode, then closing it.
 */
#include "config/file_log_sink.h"

#include <cstdio>

void FileLogSink::Append(std::string_view line) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}
