#include "wharf/system_files.h"

#include <windows.h>

#include "wharf/web_server.h"

static_assert(kAttributeFolder == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kAttributeHidden == FILE_ATTRIBUTE_HIDDEN);

std::optional<std::string> SystemFiles::FullPath(const std::string& path) const {
  char full[MAX_PATH];
  char* filePart = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, &filePart);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::string(full, length);
}

std::optional<std::uint32_t> SystemFiles::Attributes(const std::string& path) const {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool SystemFiles::ReachesPrivateRoot(const std::string& localPath) const {
  return server.ReachesPrivateRoot(localPath);
}
