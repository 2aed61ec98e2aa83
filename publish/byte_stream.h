#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where the compressor and the decoder read their bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the start of `buffer`; 0 at the end of the input, nothing on a read error.
  virtual std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) = 0;
};

// Where the compressor and the decoder write their bytes to.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False on a write error; the sink then takes nothing more.
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes;
};

class VectorSink : public ByteSink {
 public:
  // `limit` caps what the sink accepts; a write beyond it fails.
  explicit VectorSink(std::size_t limit = SIZE_MAX) : limit(limit) {}
  bool Write(std::span<const std::uint8_t> bytes) override;
  std::vector<std::uint8_t>& Bytes() { return bytes; }

 private:
  std::size_t limit;
  std::vector<std::uint8_t> bytes;
};

// A file opened by path with the C runtime, so the core stays free of the system's API.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool IsOpen() const { return file != nullptr; }
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override;

 private:
  std::FILE* file;
};

// Writes a file under a temporary name beside its final path and puts it in place only on
// Commit, so a failed run never leaves a partial file where a good one is expected.
class FileSink : public ByteSink {
 public:
  explicit FileSink(const std::string& path);
  // Removes the temporary file unless it was committed.
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool IsOpen() const { return file != nullptr; }
  bool Write(std::span<const std::uint8_t> bytes) override;
  // Flushes and closes the temporary file, which then holds everything written.
  bool Close();
  // Closes the file if still open and moves it to its final path, replacing what was there.
  bool Commit();
  const std::string& TemporaryPath() const { return temporaryPath; }

 private:
  std::string path;
  std::string temporaryPath;
  std::FILE* file;
  bool closedCleanly = false;
  bool committed = false;
};
