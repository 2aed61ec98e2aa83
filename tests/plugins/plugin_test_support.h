#pragma once

// Temp folders, files and the plug-in libraries the tests load.

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Full path ending in a backslash.
  const std::string& Path() const { return path; }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string path;
};

// Folder of the running test executable, ending in a backslash.
std::string ExecutableFolder();
// The built MP3 filter, where the hosts find it: "<bin>\plugins\tunesift.dll".
std::string TunesiftPath();
// Test plug-ins that each break or probe one rule: "<bin>\fakeplugins\<name>.dll".
std::string FakePluginPath(const std::string& name);
// Copies a library into `folder` under `name`; returns the new full path.
std::string CopyInto(const std::string& source, const TempFolder& folder, const std::string& name);
