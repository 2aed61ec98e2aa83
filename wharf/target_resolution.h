#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a request's URL path leads: the whole decision, over a small view of the file system so
// that it runs without one. Nothing resolves outside the root it started from.

// File attribute bits the decision looks at (the system's values).
inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeFolder = 0x10;

// What the resolution asks of the file system.
class TargetFileSystem {
 public:
  virtual ~TargetFileSystem() = default;
  // The full path as the system resolves it (".." and "." gone); nothing when it cannot.
  virtual std::optional<std::string> FullPath(const std::string& path) const = 0;
  // The attributes of an existing file or folder; nothing when there is none.
  virtual std::optional<std::uint32_t> Attributes(const std::string& path) const = 0;
  // True when a resolved public path reaches into the private root (another spelling, a short
  // name), which happens only when the private root lies inside the public one.
  virtual bool ReachesPrivateRoot(const std::string& localPath) const = 0;
};

struct TargetSettings {
  std::string_view publicRoot;
  std::string_view privateRoot;
  std::string_view privatePrefix;
  std::string_view credentials;
  std::string_view hostName;
  int port = 80;
};

struct TargetRequest {
  std::string_view urlPath;  // percent-decoded
  const std::string* authorization = nullptr;
  int scriptKind = 0;
};

struct ResolvedTarget {
  // 200: serve localPath; 302: send to redirectAddress; else the error to answer.
  int status = 200;
  std::string localPath;
  std::uint32_t attributes = 0;
  int scriptKind = 0;
  std::string redirectAddress;
};

ResolvedTarget ResolveTarget(const TargetRequest& request, const TargetSettings& settings,
                             const TargetFileSystem& files);
