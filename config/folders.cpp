/*
 * Builds paths beside the running executable and normalises folder texts. Every path comes from
 * ProgramFolder, so each one is empty of a folder part when that lookup fails. CheckDataFolder
 * either creates a missing data folder or runs the caller's content check, never both.
 */
#include "config/folders.h"

#include <windows.h>

#include "base/module_path.h"

std::string FolderWithBackslash(std::string_view folder) {
  // Only spaces are trimmed here; tabs and line ends stay.
  size_t first = folder.find_first_not_of(' ');
  if (first == std::string_view::npos) return "\\";
  // For example, "  C:\x  " becomes "C:\x" and then "C:\x\".
  folder = folder.substr(first, folder.find_last_not_of(' ') - first + 1);
  std::string result(folder);
  if (result.back() != '\\') result += '\\';
  return result;
}

std::string DataFolder() {
  return ProgramFolder() + "data\\";
}
std::string ServerFolder() {
  return ProgramFolder() + "server\\";
}
std::string PluginFolder() {
  // Unlike the other two folders, this path has no trailing backslash.
  return ProgramFolder() + "plugins";
}

bool CheckDataFolder(const std::function<bool()>& validateContentItems) {
  return CheckDataFolder(ProgramFolder(), validateContentItems);
}

bool CheckDataFolder(const std::string& programFolder,
                     const std::function<bool()>& validateContentItems) {
  const std::string data = programFolder + "data";
  DWORD attributes = GetFileAttributesA(data.c_str());
  // A file with the same name counts as missing, so the program tries to create the folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CreateDirectoryA(data.c_str(), nullptr);
    // The result of CreateDirectoryA is not checked, and a freshly created folder is reported as a
    // problem without validation.
    return true;
  }
  // With no validator supplied, an existing folder reports no problem.
  return validateContentItems && !validateContentItems();
}
