#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wharf/target_resolution.h"

class CWebServer;

// The file system as the server's target resolution sees it, through the system's calls.
class SystemFiles final : public TargetFileSystem {
 public:
  explicit SystemFiles(const CWebServer& server) : server(server) {}

  std::optional<std::string> FullPath(const std::string& path) const override;
  std::optional<std::uint32_t> Attributes(const std::string& path) const override;
  bool ReachesPrivateRoot(const std::string& localPath) const override;

 private:
  const CWebServer& server;
};
