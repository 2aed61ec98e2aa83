/*
 * Gives each test its own temp folder and finds the libraries kept under the test executable's
 * folder. TempFolder names its folder after the process id and a counter, clears any leftover with
 * that name, creates it, and removes it with all contents on destruction. Write and MakeFolder
 * create entries inside it, and CopyInto copies a library in under a chosen name.
 */
#include "tests/plugins/plugin_test_support.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "base/handles.h"

namespace {

// `folder` must end in a backslash. Attributes are reset before each delete so hidden or read-only
// entries can go. Subfolders are emptied recursively before the folder itself is removed, and
// failures are not reported.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  const FindHandle find(FindFirstFileA((folder + "*").c_str(), &entry));
  if (find) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string full = folder + name;
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + "\\");
      } else {
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(find.Get(), &entry));
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  // The atomic counter gives every TempFolder in one process a distinct name, even across threads,
  // and the process id keeps simultaneous runs apart.
  static std::atomic<int> counter{0};
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  char name[64];
  std::snprintf(name, sizeof name, "tolvane_plugins_%lu_%d\\", GetCurrentProcessId(), ++counter);
  path = std::string(temp) + name;
  // Clears a leftover from an earlier process that had the same id, so the creation below can
  // succeed.
  RemoveTree(path);
  if (!CreateDirectoryA(path.c_str(), nullptr)) throw std::runtime_error("no temp folder");
}

TempFolder::~TempFolder() {
  RemoveTree(path);
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string full = path + name;
  // Binary mode writes the bytes unchanged and replaces any file already of that name.
  std::FILE* file = std::fopen(full.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + full);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return full;
}

std::string TempFolder::MakeFolder(const std::string& name) const {
  const std::string full = path + name + "\\";
  CreateDirectoryA(full.c_str(), nullptr);
  return full;
}

std::string ExecutableFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Keeps everything up to and including the last backslash, so the result can be joined directly
  // to a file name.
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string TunesiftPath() {
  return ExecutableFolder() + "plugins\\tunesift.dll";
}

std::string FakePluginPath(const std::string& name) {
  return ExecutableFolder() + "fakeplugins\\" + name + ".dll";
}

std::string CopyInto(const std::string& source, const TempFolder& folder, const std::string& name) {
  const std::string target = folder.Path() + name;
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy " + source);
  }
  return target;
}
