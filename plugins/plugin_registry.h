#pragma once

// A host's set of loaded filter plug-ins: loads every "*.dll" of the plug-in folder under the
// rules of the contract (filter_plugin.h) and describes files through them. Used by the main
// program and by wharf.dll alike. Not thread-safe; one thread at a time may use it, and it may be
// handed whole to another thread.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/filter_plugin.h"
#include "plugins/plugin_rules.h"

// One plug-in that stayed loaded, in load order.
struct PluginRecord {
  std::string path;           // full path it was loaded from
  std::string extensionList;  // exactly as GetInfo returned it
  std::string description;
  std::string author;
  bool certified = false;
};

class PluginRegistry {
 public:
  PluginRegistry();
  ~PluginRegistry();  // unloads every plug-in
  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // Unloads what an earlier call loaded, then loads the plug-ins of `folder` (a trailing
  // backslash is optional) in the order the folder enumeration returns them. Returns false when
  // the folder text is empty or "*.dll" matched no file at all in it (folders do not count,
  // hidden files do); true otherwise, even when no plug-in qualified.
  bool Load(const std::string& folder);
  void Unload();

  // Describes the file by the plug-in that claims its extension. An unclaimed extension gives
  // the lower-cased extension as type label and an empty text.
  FileDescription Describe(std::string_view path) const;

  const std::vector<PluginRecord>& Plugins() const { return plugins; }
  // Full paths of libraries whose GetInfo answered with an extension list but without the
  // certified flag, including those then rejected by the limits.
  const std::vector<std::string>& UncertifiedPaths() const { return uncertified; }

 private:
  struct Library;

  void LoadCandidate(const std::string& path);

  std::vector<std::unique_ptr<Library>> libraries;
  std::vector<PluginRecord> plugins;
  std::vector<std::string> uncertified;
  std::map<std::string, FilterFileProc, std::less<>> filters;  // lower-cased extension → filter
};

// "<folder of the running program's executable>\plugins\", the folder both hosts load from.
std::string PluginFolderBesideExecutable();
