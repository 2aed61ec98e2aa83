/*
 * Keeps file contents in a list ordered by last use, with a map from path to list position. The
 * map's keys are views of each entry's own path string, which stays valid because list nodes never
 * move; Remove erases the map key before the entry that owns it.
 */
#include "wharf/small_file_cache.h"

#include <utility>

const std::string* SmallFileCache::Find(const std::string& path, const Stamp& stamp) {
  auto it = byPath.find(path);
  if (it == byPath.end()) return nullptr;
  if (!(it->second->stamp == stamp)) {
    Remove(it->second);
    return nullptr;
  }
  entries.splice(entries.begin(), entries, it->second);
  return &it->second->content;
}

void SmallFileCache::Store(const std::string& path, const Stamp& stamp, std::string content) {
  // Content whose length differs from the stamp's size is refused; the check against maxTotal also
  // guarantees that the eviction loop below stops before the list runs empty.
  if (content.size() > maxFile || content.size() != stamp.size || content.size() > maxTotal) return;
  if (auto it = byPath.find(path); it != byPath.end()) Remove(it->second);
  while (total + content.size() > maxTotal) Remove(std::prev(entries.end()));
  total += content.size();
  entries.push_front(Entry{path, stamp, std::move(content)});
  byPath.emplace(entries.front().path, entries.begin());
}

void SmallFileCache::Remove(std::list<Entry>::iterator it) {
  total -= it->content.size();
  byPath.erase(it->path);
  entries.erase(it);
}
