#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

// Contents of small files kept in memory, keyed by their local path. An entry is only good for
// the same size and last-write time, so a changed file is read again; the least recently used
// entries make room when the total would exceed its bound.
class SmallFileCache {
 public:
  struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;  // the system's file time
    bool operator==(const Stamp&) const = default;
  };

  SmallFileCache(std::size_t maxFile, std::size_t maxTotal)
      : maxFile(maxFile), maxTotal(maxTotal) {}

  // The content, or null when there is none for this path with this stamp.
  const std::string* Find(const std::string& path, const Stamp& stamp);
  // Keeps the content unless it is larger than a cached file may be or does not match the stamp.
  void Store(const std::string& path, const Stamp& stamp, std::string content);
  bool Fits(std::uint64_t size) const { return size <= maxFile; }
  std::size_t TotalBytes() const { return total; }

 private:
  struct Entry {
    std::string path;
    Stamp stamp;
    std::string content;
  };
  void Remove(std::list<Entry>::iterator it);

  std::size_t maxFile;
  std::size_t maxTotal;
  std::size_t total = 0;
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> byPath;
};
