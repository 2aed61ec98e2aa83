#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

// Names known to be missing from a folder. Looking a missing name up costs the system a scan of
// the whole folder (names are matched without regard to case), and every request for a folder
// looks for four default documents that are usually not there. Adding, removing or renaming an
// entry changes the folder's last-write time, which drops what was known about it.
class AbsentNameCache {
 public:
  AbsentNameCache(std::size_t maxFolders, std::size_t maxNamesPerFolder)
      : maxFolders(maxFolders), maxNamesPerFolder(maxNamesPerFolder) {}

  // Whether the name was missing at some time; cheap, so asked first: only then is the folder's
  // time worth looking up for IsKnownAbsent.
  bool Remembers(std::string_view folder, std::string_view name) const;
  bool IsKnownAbsent(const std::string& folder, std::uint64_t folderTime, std::string_view name);
  void RecordAbsent(const std::string& folder, std::uint64_t folderTime, std::string_view name);

 private:
  struct Folder {
    std::uint64_t time = 0;
    std::set<std::string, std::less<>> names;
  };

  std::size_t maxFolders;
  std::size_t maxNamesPerFolder;
  std::map<std::string, Folder, std::less<>> folders;
};
