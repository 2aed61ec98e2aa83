#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/handles.h"

// Downloads of content items into the data folder, each in a worker of its own. Nothing waits
// for them; the written file is the result.
class ContentDownloads {
 public:
  // dataFolder ends in a backslash.
  explicit ContentDownloads(std::string dataFolder) : dataFolder(std::move(dataFolder)) {}

  // Fetches `url` (any host) into the data folder's `fileName`; nothing starts for a URL that
  // cannot be split.
  void Start(const std::string& url, const std::string& fileName);
  // Forgets the running downloads; they go on.
  void Forget() { handles.clear(); }
  void Delete(const std::string& fileName) { DeleteFileA((dataFolder + fileName).c_str()); }
  const std::string& DataFolder() const { return dataFolder; }

 private:
  std::string dataFolder;
  std::vector<KernelHandle> handles;
};
