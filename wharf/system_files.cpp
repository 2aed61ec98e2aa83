/*
 * Answers the target resolution's file questions with the Windows calls and keeps the path and
 * data of the last successful look-up for FoundData. For a name inside a folder, Attributes first
 * asks the server's absent-name cache, keyed by the folder, that folder's last-write time and the
 * name, and it records fresh misses there.
 */
#include "wharf/system_files.h"

#include <windows.h>

#include "wharf/web_server.h"

static_assert(kAttributeFolder == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kAttributeHidden == FILE_ATTRIBUTE_HIDDEN);

std::optional<std::string> SystemFiles::FullPath(const std::string& path) const {
  char full[MAX_PATH];
  char* filePart = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, &filePart);
  // GetFullPathNameA returns the size it needs, counting the terminator, when the buffer is too
  // small, so a value of MAX_PATH or more means the path did not fit.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::string(full, length);
}

std::optional<DWORD> SystemFiles::Look(const std::string& path) const {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  foundPath = path;
  foundData = data;
  return foundData.dwFileAttributes;
}

std::optional<std::uint32_t> SystemFiles::Attributes(const std::string& path) const {
  const std::size_t slash = path.rfind('\\');
  // A path with no folder part, a name directly under the first backslash or a trailing backslash
  // is looked up directly, without the absent-name cache.
  if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return Look(path);
  const std::string folder = path.substr(0, slash);
  const std::string_view name = std::string_view(path).substr(slash + 1);
  WIN32_FILE_ATTRIBUTE_DATA folderData;
  const auto folderTime = [&]() -> std::optional<std::uint64_t> {
    if (!GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &folderData) ||
        (folderData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return std::nullopt;
    }
    return (std::uint64_t{folderData.ftLastWriteTime.dwHighDateTime} << 32) |
           folderData.ftLastWriteTime.dwLowDateTime;
  };
  AbsentNameCache& absent = server.AbsentNames();
  if (absent.Remembers(folder, name)) {
    const auto time = folderTime();
    if (time && absent.IsKnownAbsent(folder, *time, name)) return std::nullopt;
  }
  if (const auto found = Look(path)) return found;
  // Only a plain not-found miss is recorded; other failures, such as a denied access, just report
  // nothing.
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  // Recorded only when the name is still missing after the folder's time was taken, so that an
  // entry made in between is never remembered as absent.
  const auto time = folderTime();
  if (time && !Look(path)) absent.RecordAbsent(folder, *time, name);
  return std::nullopt;
}

const WIN32_FILE_ATTRIBUTE_DATA* SystemFiles::FoundData(const std::string& path) const {
  return path == foundPath ? &foundData : nullptr;
}

bool SystemFiles::ReachesPrivateRoot(const std::string& localPath) const {
  return server.ReachesPrivateRoot(localPath);
}
