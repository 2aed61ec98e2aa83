#include "wharf/plugin_manager.h"

std::unique_ptr<CPluginManager> CPluginManager::Build(const std::string& folder) {
  if (folder.empty()) return nullptr;
  auto manager = std::make_unique<CPluginManager>();
  manager->folder = folder;
  if (!manager->registry.Load(folder)) return nullptr;
  return manager;
}

ListingDescription CPluginManager::Describe(const std::string& fullPath) const {
  FileDescription d = registry.Describe(fullPath);
  return {std::move(d.typeLabel), std::move(d.text)};
}
