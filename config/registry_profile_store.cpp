/*
 * Keeps settings under HKEY_CURRENT_USER, with each section as a subkey of the program's key and
 * each setting as a registry value. Reads open the section with query access only and turn a
 * missing key, a missing value, a wrong type or an oversized text into nullopt. Writes create the
 * section key when needed and ignore any failure. Each call opens its own key, and no key is kept
 * between calls.
 */
#include "config/registry_profile_store.h"

#include <windows.h>

#include <vector>

#include "base/module_path.h"
#include "config/folders.h"
#include "config/registry_key.h"

namespace {

constexpr const char* kCompanyKeyPath = "Software\\Sarnova\\";

// A text value larger than this is treated as damage rather than read into memory.
constexpr DWORD kMaxTextBytes = 1 << 20;

}  // namespace

RegistryProfileStore::RegistryProfileStore(std::string programName)
    : programKeyPath(kCompanyKeyPath + programName) {}

std::string RegistryProfileStore::RunningProgramName() {
  std::string name = ExecutablePath();
  // Strips the directory, then the last extension: "...\bin\app.exe" gives "app", and a name
  // without a dot keeps its whole text.
  size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string RegistryProfileStore::SectionPath(std::string_view section) const {
  std::string path = programKeyPath;
  path += '\\';
  path += section;
  return path;
}

std::optional<int> RegistryProfileStore::ReadInt(std::string_view section,
                                                 std::string_view key) const {
  RegistryKey sectionKey =
      RegistryKey::Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_QUERY_VALUE);
  if (!sectionKey) return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // Any value that is not a four-byte REG_DWORD reads as missing; a longer value makes the call
  // fail and also reads as missing.
  if (RegQueryValueExA(sectionKey.Get(), std::string(key).c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<std::string> RegistryProfileStore::ReadString(std::string_view section,
                                                            std::string_view key) const {
  RegistryKey sectionKey =
      RegistryKey::Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_QUERY_VALUE);
  if (!sectionKey) return std::nullopt;
  const std::string name(key);
  DWORD type = 0;
  DWORD size = 0;
  // This first query passes no buffer and learns only the type and byte size, so an oversized text
  // is turned down before anything is allocated.
  if (RegQueryValueExA(sectionKey.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ || size > kMaxTextBytes) {
    return std::nullopt;
  }
  // If the value grows between the two queries, the second call fails for lack of room and the
  // read reports nullopt.
  std::vector<char> buffer(size + 1, '\0');
  DWORD read = size;
  if (RegQueryValueExA(sectionKey.Get(), name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // The stored data need not end in a NUL; the extra byte of the buffer always does.
  return std::string(buffer.data());
}

void RegistryProfileStore::WriteInt(std::string_view section, std::string_view key, int value) {
  RegistryKey sectionKey =
      RegistryKey::Create(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_SET_VALUE);
  if (!sectionKey) return;
  DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(sectionKey.Get(), std::string(key).c_str(), 0, REG_DWORD,
                 reinterpret_cast<const BYTE*>(&data), sizeof(data));
}

void RegistryProfileStore::WriteString(std::string_view section, std::string_view key,
                                       std::string_view value) {
  RegistryKey sectionKey =
      RegistryKey::Create(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_SET_VALUE);
  if (!sectionKey) return;
  const std::string data(value);
  // The size includes the terminating NUL that REG_SZ data carries.
  RegSetValueExA(sectionKey.Get(), std::string(key).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
}

std::vector<std::string> RegistryProfileStore::ValueNames(std::string_view section) const {
  std::vector<std::string> names;
  RegistryKey sectionKey =
      RegistryKey::Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_QUERY_VALUE);
  if (!sectionKey) return names;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    // Goes in as the buffer size and comes back as the name's length without its NUL.
    DWORD nameLength = sizeof(name);
    LONG result = RegEnumValueA(sectionKey.Get(), index, name, &nameLength, nullptr, nullptr,
                                nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name too long to be a list item
    // The end of the values, or any other error, stops the enumeration.
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, nameLength);
  }
  return names;
}
