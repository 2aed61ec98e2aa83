/*
 * Tests writing, refreshing and removing the program's autostart entry against the real Run keys
 * of the current user and of the machine. RunValue and SetRunValue read and write the Veltrix
 * value there directly, without going through the code under test. The fixture removes the user
 * entry before and after every test, so no entry is left behind and no test sees another's.
 */
#include "config/autostart.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/module_path.h"
#include "config/autostart_command.h"
#include "config/folders.h"
#include "config/registry_key.h"

namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Returns nothing when the key or the value is missing or the value is not REG_SZ. The size given
// leaves the last byte of the zeroed buffer unused, so the text is always terminated.
std::optional<std::string> RunValue(HKEY root) {
  RegistryKey key = RegistryKey::Open(root, kRunKey, KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  char buffer[1024] = {};
  DWORD size = sizeof(buffer) - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key.Get(), "Veltrix", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::string(buffer);
}

void SetRunValue(HKEY root, const std::string& text) {
  RegistryKey key = RegistryKey::Create(root, kRunKey, KEY_ALL_ACCESS);
  ASSERT_TRUE(key);
  // The size includes the terminating zero, which REG_SZ data carries.
  RegSetValueExA(key.Get(), "Veltrix", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveAutostart(); }
  void TearDown() override { RemoveAutostart(); }
};

TEST_F(AutostartTest, WriteNamesTheRunningExecutableAndRemoveDeletesIt) {
  EXPECT_FALSE(AutostartPresent());
  WriteAutostart();
  EXPECT_TRUE(AutostartPresent());
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), AutostartCommand(ExecutablePath()));
  RemoveAutostart();
  EXPECT_FALSE(AutostartPresent());
  EXPECT_FALSE(RunValue(HKEY_CURRENT_USER));
}

TEST_F(AutostartTest, RefreshRewritesAMovedEntryButCreatesNone) {
  RefreshAutostart();
  EXPECT_FALSE(AutostartPresent());
  // An entry that names another path is rewritten with the running executable, while with no entry
  // the refresh creates nothing.
  SetRunValue(HKEY_CURRENT_USER, "C:\\Old\\Tolvane.exe");
  RefreshAutostart();
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER), AutostartCommand(ExecutablePath()));
}

TEST_F(AutostartTest, MachineWideEntryIsRemovedAndItsAbsenceIsHarmless) {
  SetRunValue(HKEY_LOCAL_MACHINE, "C:\\Old\\Tolvane.exe");
  // Reading back shows whether the write took effect, since writing machine-wide can need rights
  // the test user lacks.
  if (!RunValue(HKEY_LOCAL_MACHINE)) GTEST_SKIP() << "machine Run key not writable here";
  RemoveMachineAutostart();
  EXPECT_FALSE(RunValue(HKEY_LOCAL_MACHINE));
  // Removing an entry that is already gone must not fail.
  EXPECT_NO_FATAL_FAILURE(RemoveMachineAutostart());
}

}  // namespace
