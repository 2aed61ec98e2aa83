/*
 * Loads filter plug-ins from a folder and routes file descriptions to them. Load enumerates
 * "*.dll" files; LoadCandidate binds both exports, checks GetInfo's answer with CheckPluginInfo
 * and, when it is accepted, maps each extension to the FilterFile pointer and keeps the library.
 * Describe looks the file's extension up in that map and calls the matching filter with a zeroed
 * buffer.
 */
#include "plugins/plugin_registry.h"

#include <windows.h>

#include <array>

#include "base/handles.h"
#include "base/module_path.h"
#include "base/text.h"
#include "plugins/plugin_rules.h"

namespace {

bool EndsWithDll(const char* name) {
  // Compared in lower case, so "X.DLL" counts too.
  const std::string lower = LowerCaseText(name);
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0;
}

// A broken or foreign library must not pop up a system error box in a tray program.
class QuietErrorMode {
 public:
  // SetErrorMode returns the previous mode, which is then combined with the two flags so flags
  // already set stay on; the destructor restores it.
  QuietErrorMode() : previous(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {
    SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  }
  ~QuietErrorMode() { SetErrorMode(previous); }
  QuietErrorMode(const QuietErrorMode&) = delete;
  QuietErrorMode& operator=(const QuietErrorMode&) = delete;

 private:
  UINT previous;
};

// GetProcAddress hands out a generic pointer; the contract fixes the real type.
template <typename Proc>
Proc BindExport(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

struct PluginRegistry::Library {
  explicit Library(HMODULE module) : module(module) {}
  ModuleHandle module;
};

PluginRegistry::PluginRegistry() = default;

PluginRegistry::~PluginRegistry() {
  Unload();
}

void PluginRegistry::Unload() {
  // Entry points die with their libraries, so the map goes first.
  filters.clear();
  plugins.clear();
  uncertified.clear();
  libraries.clear();
}

bool PluginRegistry::Load(const std::string& folder) {
  Unload();
  if (folder.empty()) return false;
  std::string prefix = folder;
  // Either slash is accepted as the end; otherwise a backslash is appended.
  if (prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';

  WIN32_FIND_DATAA entry{};
  FindHandle find(FindFirstFileA((prefix + "*.dll").c_str(), &entry));
  if (!find) return false;

  QuietErrorMode quiet;
  bool matchedFile = false;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Set before the hidden and extension checks, so a hidden file or "x.dll_off" still makes Load
    // return true.
    matchedFile = true;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    // Short-name matching lets "*.dll" find "x.dll_off" too; a renamed plug-in stays off.
    if (!EndsWithDll(entry.cFileName)) continue;
    LoadCandidate(prefix + entry.cFileName);
  } while (FindNextFileA(find.Get(), &entry));
  return matchedFile;
}

void PluginRegistry::LoadCandidate(const std::string& path) {
  auto library = std::make_unique<Library>(LoadLibraryA(path.c_str()));
  // Each early return destroys the Library with its handle; only libraries that reach the end are
  // kept.
  if (!library->module) return;
  const auto getInfo = BindExport<GetInfoProc>(library->module.Get(), kGetInfoExport);
  const auto filterFile = BindExport<FilterFileProc>(library->module.Get(), kFilterFileExport);
  if (getInfo == nullptr || filterFile == nullptr) return;

  const char* extensions = nullptr;
  const char* description = nullptr;
  const char* author = nullptr;
  const int* certified = nullptr;
  const int result = getInfo(&extensions, &description, &author, &certified);
  const PluginInfoCheck check = CheckPluginInfo(result, extensions, description, author, certified);
  if (check.answered && !check.certified) uncertified.push_back(path);
  if (!check.accepted || check.extensions.empty()) return;

  // A later plug-in that claims the same extension replaces the earlier entry in the map, while
  // both libraries stay loaded.
  for (const std::string& extension : check.extensions) filters[extension] = filterFile;
  plugins.push_back(
      PluginRecord{path, check.extensionList, check.description, check.author, check.certified});
  libraries.push_back(std::move(library));
}

FileDescription PluginRegistry::Describe(std::string_view path) const {
  FileDescription description;
  const std::string extension = ExtensionOfPath(path);
  const auto filter = filters.find(extension);
  if (filter == filters.end()) {
    description.typeLabel = extension;
    return description;
  }

  // The buffer is zeroed and typeLabel preset to null, as the contract promises the plug-in; the
  // filter's result is ignored.
  std::array<char, kFilterBufferSize> buffer{};
  const std::string pathText(path);
  const char* typeLabel = nullptr;
  filter->second(pathText.c_str(), extension.c_str(), buffer.data(), &typeLabel);
  description.text = TextOfFilterBuffer(buffer.data(), buffer.size());
  description.typeLabel = TypeLabelText(typeLabel);
  return description;
}

std::string PluginFolderBesideExecutable() {
  const std::string folder = ProgramFolder();
  // An unknown program folder gives an empty text, which Load rejects with false.
  if (folder.empty()) return {};
  return folder + "plugins\\";
}
