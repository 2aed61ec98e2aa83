#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "wharf/target_resolution.h"

class CWebServer;

// The file system as the server's target resolution sees it, through the system's calls.
class SystemFiles final : public TargetFileSystem {
 public:
  explicit SystemFiles(CWebServer& server) : server(server) {}

  std::optional<std::string> FullPath(const std::string& path) const override;
  std::optional<std::uint32_t> Attributes(const std::string& path) const override;
  bool ReachesPrivateRoot(const std::string& localPath) const override;

  // Size and times of the path the last successful attribute look-up found, so that serving
  // it needs no look-up of its own; nothing for another path.
  const WIN32_FILE_ATTRIBUTE_DATA* FoundData(const std::string& path) const;

 private:
  std::optional<DWORD> Look(const std::string& path) const;

  CWebServer& server;
  mutable std::string foundPath;
  mutable WIN32_FILE_ATTRIBUTE_DATA foundData{};
};
