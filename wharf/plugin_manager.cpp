#include "wharf/plugin_manager.h"

std::unique_ptr<CPluginManager> CPluginManager::Build(const std::string& folder) {
  if (folder.empty()) return nullptr;
  auto manager = std::make_unique<CPluginManager>();
  manager->folder = folder;
  if (!manager->registry.Load(folder)) return nullptr;
  return manager;
}

FileDescription CPluginManager::Describe(const std::string& fullPath) const {
  return registry.Describe(fullPath);
}
