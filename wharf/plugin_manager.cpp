/*
 * Builds the plug-in registry from a folder and gathers every extension its plug-ins claim into a
 * set. Handles then decides by extension alone without calling the registry, and Describe passes a
 * full path straight to it.
 */
#include "wharf/plugin_manager.h"

#include "plugins/plugin_rules.h"

std::unique_ptr<CPluginManager> CPluginManager::Build(const std::string& folder) {
  if (folder.empty()) return nullptr;
  auto manager = std::make_unique<CPluginManager>();
  manager->folder = folder;
  if (!manager->registry.Load(folder)) return nullptr;
  for (const PluginRecord& plugin : manager->registry.Plugins()) {
    for (std::string& extension : ParseExtensionList(plugin.extensionList)) {
      manager->extensions.insert(std::move(extension));
    }
  }
  return manager;
}

FileDescription CPluginManager::Describe(const std::string& fullPath) const {
  return registry.Describe(fullPath);
}

bool CPluginManager::Handles(std::string_view fileName) const {
  const std::string extension = ExtensionOfPath(fileName);
  return !extension.empty() && extensions.contains(extension);
}
