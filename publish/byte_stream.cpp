/*
 * Provides the byte sources and sinks that the compressor and decoder run on: SpanSource consumes
 * a byte view, VectorSink collects bytes up to a cap, FileSource reads through stdio, and FileSink
 * writes to the final path plus ".part". A FileSink is written, then closed, then committed.
 * Commit renames the closed temporary onto the final path, and the destructor deletes the
 * temporary whenever Commit did not succeed.
 */
#include "publish/byte_stream.h"

#include <algorithm>
#include <cerrno>

namespace {
constexpr char kTemporarySuffix[] = ".part";
}

// Each call advances the view, so once the view is empty every later call returns 0, which callers
// read as the end of input.
std::optional<std::size_t> SpanSource::Read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), bytes.size());
  std::copy_n(bytes.begin(), count, buffer.begin());
  bytes = bytes.subspan(count);
  return count;
}

bool VectorSink::Write(std::span<const std::uint8_t> more) {
  // The check subtracts rather than adds, so it cannot wrap, because accepted writes keep the size
  // within the limit. For example, with limit 10 and 7 bytes held, 4 more fails (4 > 3) and
  // nothing is appended.
  if (more.size() > limit - bytes.size()) return false;
  bytes.insert(bytes.end(), more.begin(), more.end());
  return true;
}

FileSource::FileSource(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}

FileSource::~FileSource() {
  if (file != nullptr) std::fclose(file);
}

std::optional<std::size_t> FileSource::Read(std::span<std::uint8_t> buffer) {
  if (file == nullptr) return std::nullopt;
  const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
  if (count < buffer.size() && std::ferror(file)) return std::nullopt;
  return count;
}

FileSink::FileSink(const std::string& path)
    : path(path),
      temporaryPath(path + kTemporarySuffix),
      file(std::fopen(temporaryPath.c_str(), "wb")) {}

FileSink::~FileSink() {
  if (file != nullptr) std::fclose(file);
  if (!committed) std::remove(temporaryPath.c_str());
}

bool FileSink::Write(std::span<const std::uint8_t> bytes) {
  if (file == nullptr) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool FileSink::Close() {
  // A Close before Commit makes the second call repeat the first result.
  if (file == nullptr) return closedCleanly;
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  closedCleanly = written && closed;
  return closedCleanly;
}

bool FileSink::Commit() {
  if (!Close()) return false;
  // The Windows runtime's rename refuses to replace an existing file.
  if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    // Only these errno values are taken as a blocking target. On any other error the temporary
    // file stays for the destructor to remove.
    if (errno != EEXIST && errno != EACCES) return false;
    std::remove(path.c_str());
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) return false;
  }
  committed = true;
  return true;
}
