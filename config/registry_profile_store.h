#pragma once

#include <string>

#include "config/profile_store.h"

// The settings of one program under HKEY_CURRENT_USER\Software\Sarnova\<program name>, one
// subkey per section. Integers are REG_DWORD, texts REG_SZ; values of any other type read as
// missing. Write failures are ignored.
class RegistryProfileStore : public ProfileStore {
 public:
  explicit RegistryProfileStore(std::string programName);

  // The running executable's base name, which names the program's key.
  static std::string RunningProgramName();

  std::optional<int> ReadInt(std::string_view section, std::string_view key) const override;
  std::optional<std::string> ReadString(std::string_view section,
                                        std::string_view key) const override;
  void WriteInt(std::string_view section, std::string_view key, int value) override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  std::vector<std::string> ValueNames(std::string_view section) const override;

  // "Software\Sarnova\<program name>".
  const std::string& ProgramKeyPath() const { return programKeyPath; }

 private:
  std::string SectionPath(std::string_view section) const;

  std::string programKeyPath;
};
