#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plugins/plugin_registry.h"

// One build of the web index: loads the plug-ins on the user-interface thread, then, handed whole
// to the worker, walks the public folder, compresses the index and publishes it there.
class CIndexBuilder {
 public:
  // `programFolder` ends in a backslash; `publicFolder` is the setting as stored.
  CIndexBuilder(const std::string& programFolder, const std::string& publicFolder);

  // The plug-ins of the program's "plugins" folder and their index records.
  void LoadPlugins();
  // Plug-ins that do not declare themselves certified, rejected ones included.
  const std::vector<std::string>& UncertifiedPaths() const { return registry.UncertifiedPaths(); }
  // The records of the kept plug-ins, one after the other.
  const std::string& PluginRecords() const { return pluginRecords; }

  // The worker's part. False when a file could not be written, the compression failed or `stop`
  // was set; the published index is then left as it was.
  bool BuildIndex(const std::atomic<bool>& stop);

  const std::string& UncompressedPath() const { return uncompressedPath; }
  const std::string& CompressedPath() const { return compressedPath; }
  const std::string& PublishedPath() const { return publishedPath; }

 private:
  bool WriteUncompressedIndex(const std::atomic<bool>& stop);
  bool Publish(const std::string& header);

  std::string uncompressedPath;
  std::string compressedPath;
  std::string publicFolder;  // without trailing backslash
  std::string publishedPath;
  std::string pluginFolder;
  PluginRegistry registry;
  std::string pluginRecords;
};

// Where the index of a public folder is published: the folder trimmed, with a backslash.
std::string PublishedIndexPath(const std::string& publicFolder);
