#include "config/folders.h"

#include <windows.h>

std::string FolderOfPath(std::string_view path) {
  size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

std::string FolderWithBackslash(std::string_view folder) {
  size_t first = folder.find_first_not_of(' ');
  if (first == std::string_view::npos) return "\\";
  folder = folder.substr(first, folder.find_last_not_of(' ') - first + 1);
  std::string result(folder);
  if (result.back() != '\\') result += '\\';
  return result;
}

std::string ExecutablePath() {
  char path[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A full buffer means the path was cut short; a cut path names some other file.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(path, length);
}

std::string ProgramFolder() {
  return FolderOfPath(ExecutablePath());
}

std::string DataFolder() {
  return ProgramFolder() + "data\\";
}
std::string ServerFolder() {
  return ProgramFolder() + "server\\";
}
std::string PluginFolder() {
  return ProgramFolder() + "plugins";
}

bool CheckDataFolder(const std::function<bool()>& validateContentItems) {
  return CheckDataFolder(ProgramFolder(), validateContentItems);
}

bool CheckDataFolder(const std::string& programFolder,
                     const std::function<bool()>& validateContentItems) {
  const std::string data = programFolder + "data";
  DWORD attributes = GetFileAttributesA(data.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CreateDirectoryA(data.c_str(), nullptr);
    return true;
  }
  return validateContentItems && !validateContentItems();
}
