/*
 * Remembers which names were missing from which folder, each folder's set tagged with the folder
 * time it was recorded under. Callers ask Remembers first and, only on a hit, fetch the time for
 * IsKnownAbsent, which drops a folder whose time has changed. RecordAbsent adds names, and when a
 * limit is reached it empties the whole map or the one folder's set instead of evicting single
 * entries. The std::less<> comparators let string_view keys be looked up without building strings.
 * Names are compared byte for byte, so names that differ only in case are separate entries.
 */
#include "wharf/absent_name_cache.h"

bool AbsentNameCache::Remembers(std::string_view folder, std::string_view name) const {
  const auto it = folders.find(folder);
  return it != folders.end() && it->second.names.contains(name);
}

bool AbsentNameCache::IsKnownAbsent(const std::string& folder, std::uint64_t folderTime,
                                    std::string_view name) {
  const auto it = folders.find(folder);
  if (it == folders.end()) return false;
  // On a changed time the folder's entry is dropped at once, so the caller looks on disk and
  // records afresh under the new time.
  if (it->second.time != folderTime) {
    folders.erase(it);
    return false;
  }
  return it->second.names.contains(name);
}

// Bounded so that requests for made-up names cannot grow it: a full cache starts over.
void AbsentNameCache::RecordAbsent(const std::string& folder, std::uint64_t folderTime,
                                   std::string_view name) {
  auto it = folders.find(folder);
  if (it != folders.end() && it->second.time != folderTime) {
    folders.erase(it);
    it = folders.end();
  }
  if (it == folders.end()) {
    // At maxFolders entries every folder is forgotten; with a limit of 2, a third folder first
    // empties the map.
    if (folders.size() >= maxFolders) folders.clear();
    it = folders.emplace(folder, Folder{folderTime, {}}).first;
  }
  if (it->second.names.size() >= maxNamesPerFolder) it->second.names.clear();
  // Recording a name that is already present leaves the set unchanged.
  it->second.names.emplace(name);
}
