#include "app/shell_actions.h"

#include <cstring>
#include <string>

#include "base/handles.h"
#include "base/text.h"
#include "config/folders.h"

namespace {

// Owns the heap copy of the path it is given.
DWORD WINAPI SoundThread(LPVOID parameter) {
  auto* path = static_cast<char*>(parameter);
  ShellCalls().playSound(path, nullptr, SND_FILENAME | SND_NODEFAULT);
  HeapFree(GetProcessHeap(), 0, path);
  return 0;
}

}  // namespace

ShellActionCalls& ShellCalls() {
  static ShellActionCalls calls{ShellExecuteA, PlaySoundA};
  return calls;
}

void StartProgram(std::string_view path, std::string_view parameters) {
  const std::string program(Trim(path));
  if (program.empty()) return;
  const std::string arguments(parameters);
  ShellCalls().shellExecute(nullptr, "open", program.c_str(),
                            arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                            SW_SHOWNORMAL);
}

void PlaySoundFile(std::string_view path) {
  const std::string file(Trim(path));
  if (file.empty()) return;
  auto* copy = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, file.size() + 1));
  if (!copy) return;
  std::memcpy(copy, file.c_str(), file.size() + 1);
  // The thread runs on by itself; only the copy is left to free when it could not start.
  KernelHandle thread(CreateThread(nullptr, 0, SoundThread, copy, 0, nullptr));
  if (!thread) HeapFree(GetProcessHeap(), 0, copy);
}

void PlayDataSound(std::string_view name) {
  const std::string file(Trim(name));
  if (file.empty()) return;
  PlaySoundFile(DataFolder() + file);
}
