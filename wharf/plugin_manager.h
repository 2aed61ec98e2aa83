#pragma once

#include <memory>
#include <string>

#include "plugins/plugin_registry.h"
#include "wharf/listing_format.h"

// The server's registry of filter plug-ins, alive from start to stop.
class CPluginManager {
 public:
  // Nothing when the folder text is empty or holds no library at all; a registry in which no
  // plug-in qualified is kept and describes nothing.
  static std::unique_ptr<CPluginManager> Build(const std::string& folder);

  FileDescription Describe(const std::string& fullPath) const;
  const std::string& Folder() const { return folder; }

 private:
  std::string folder;
  PluginRegistry registry;
};
