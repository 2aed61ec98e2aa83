#include "base/module_path.h"

#include <windows.h>

#include "base/paths.h"

std::string ExecutablePath() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A full buffer means the path was cut short; a cut path names some other file.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(path, length);
}

std::string ProgramFolder() {
  return FolderOfPath(ExecutablePath());
}
