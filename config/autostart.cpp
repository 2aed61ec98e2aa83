/*
 * Reads, writes and deletes the value under the Run key through the RegistryKey wrapper, and goes
 * on only when the wrapper tests true. WriteAutostart takes the path from ExecutablePath, gives up
 * when that path is empty, and stores AutostartCommand of it. RefreshAutostart chains the presence
 * check and the write, so it never creates an entry that is not already there.
 */
#include "config/autostart.h"

#include <windows.h>

#include "base/module_path.h"
#include "config/autostart_command.h"
#include "config/folders.h"
#include "config/registry_key.h"

namespace {

constexpr const char* kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kValueName = "Veltrix";

}  // namespace

bool AutostartPresent() {
  RegistryKey run = RegistryKey::Open(HKEY_CURRENT_USER, kRunKeyPath, KEY_ALL_ACCESS);
  return run && RegQueryValueExA(run.Get(), kValueName, nullptr, nullptr, nullptr, nullptr) ==
                    ERROR_SUCCESS;
}

void WriteAutostart() {
  // An empty path means the executable's path could not be read in full, and a truncated path
  // would name the wrong file.
  const std::string path = ExecutablePath();
  if (path.empty()) return;
  // Writing goes through Create, while the checks and removals only Open.
  RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, kRunKeyPath, KEY_ALL_ACCESS);
  if (!run) return;
  const std::string command = AutostartCommand(path);
  // The size counts the terminating NUL, which REG_SZ data must include.
  RegSetValueExA(run.Get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
}

void RemoveAutostart() {
  RegistryKey run = RegistryKey::Open(HKEY_CURRENT_USER, kRunKeyPath, KEY_ALL_ACCESS);
  if (run) RegDeleteValueA(run.Get(), kValueName);
}

// This removal touches only the machine-wide key and leaves the per-user entry in place.
void RemoveMachineAutostart() {
  RegistryKey run = RegistryKey::Open(HKEY_LOCAL_MACHINE, kRunKeyPath, KEY_ALL_ACCESS);
  if (run) RegDeleteValueA(run.Get(), kValueName);
}

void RefreshAutostart() {
  if (AutostartPresent()) WriteAutostart();
}
