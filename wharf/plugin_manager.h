#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "plugins/plugin_registry.h"
#include "wharf/listing_format.h"

// The server's registry of filter plug-ins, alive from start to stop.
class CPluginManager {
 public:
  // Nothing when the folder text is empty or holds no library at all; a registry in which no
  // plug-in qualified is kept and describes nothing.
  static std::unique_ptr<CPluginManager> Build(const std::string& folder);

  FileDescription Describe(const std::string& fullPath) const;
  // True when some plug-in claims the extension of this file name.
  bool Handles(std::string_view fileName) const;
  const std::string& Folder() const { return folder; }

 private:
  std::string folder;
  PluginRegistry registry;
  std::set<std::string, std::less<>> extensions;  // lower-cased, as the plug-ins claimed them
};
