// Starts the real Tolvane.exe beside this test and watches it from outside, as the installer
// and a user would: its window, a second start, closing it, what it leaves in the registry.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "ui/framework/handles.h"

namespace {

constexpr char kTitle[] = "Tolvane";
constexpr DWORD kStartWaitMs = 20000;
constexpr DWORD kExitWaitMs = 10000;
constexpr char kProgramKey[] = "Software\\Sarnova\\Tolvane";
constexpr char kSettingsKey[] = "Software\\Sarnova\\Tolvane\\Settings";
constexpr WPARAM kToggleMailSignal = 40006;

std::string ClientPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  folder.resize(folder.find_last_of('\\') + 1);
  return folder + "Tolvane.exe";
}

struct Client {
  KernelHandle process;
  DWORD processId = 0;
};

void WriteSetting(const char* name, DWORD value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &opened, nullptr),
            ERROR_SUCCESS);
  RegKey key(opened);
  RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof value);
}

void WriteSetting(const char* name, const std::string& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &opened, nullptr),
            ERROR_SUCCESS);
  RegKey key(opened);
  RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

// -1 when the value is missing.
long ReadSetting(const char* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return -1;
  }
  RegKey key(opened);
  if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<long>(value);
}

DWORD ExitCode(const Client& client) {
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(client.process.Get(), &code);
  return code;
}

class ClientProcessTest : public testing::Test {
 protected:
  // A user who has set the program up, so no first-start welcome gets in the way.
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kTitle), nullptr) << "a Tolvane is already running";
    SHDeleteKeyA(HKEY_CURRENT_USER, kProgramKey);
    WriteSetting("User", std::string("testuser"));
  }

  // Whatever a failed test left running must not disturb the next one.
  void TearDown() override {
    for (const Client& client : clients) {
      if (WaitForSingleObject(client.process.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(client.process.Get(), 1);
        WaitForSingleObject(client.process.Get(), kExitWaitMs);
      }
    }
    SHDeleteKeyA(HKEY_CURRENT_USER, kProgramKey);
  }

  const Client& Start() {
    std::string command = "\"" + ClientPath() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      ADD_FAILURE() << "cannot start " << command << ": error " << GetLastError();
    }
    CloseHandle(info.hThread);
    clients.push_back({KernelHandle(info.hProcess), info.dwProcessId});
    return clients.back();
  }

  // The main window of `client`, or null when it did not appear in time.
  static HWND WaitForWindow(const Client& client) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      HWND window = FindWindowA(nullptr, kTitle);
      DWORD owner = 0;
      if (window) GetWindowThreadProcessId(window, &owner);
      if (window && owner == client.processId) return window;
      if (WaitForSingleObject(client.process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
  }

  std::deque<Client> clients;  // stays where it is while more are added
};

TEST_F(ClientProcessTest, SecondStartEndsAtOnceAndFirstEndsOnClose) {
  const Client& first = Start();
  HWND window = WaitForWindow(first);
  ASSERT_NE(window, nullptr) << "no window \"Tolvane\"";
  // Hidden, but a normal top-level window, so it hears the shell's broadcasts.
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());

  const Client& second = Start();
  EXPECT_EQ(WaitForSingleObject(second.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(second), 0u);
  EXPECT_EQ(WaitForSingleObject(first.process.Get(), 0), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(FindWindowA(nullptr, kTitle), window);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(first), 0u);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ClientProcessTest, AgreesToEndSessionAndQuitsWhenItEnds) {
  const Client& client = Start();
  HWND window = WaitForWindow(client);
  ASSERT_NE(window, nullptr);

  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kExitWaitMs,
                                  &answer));
  EXPECT_EQ(answer, DWORD_PTR(TRUE));
  // A cancelled end of session leaves it running.
  SendMessageTimeoutA(window, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, kExitWaitMs, &answer);
  EXPECT_EQ(WaitForSingleObject(client.process.Get(), 500), DWORD(WAIT_TIMEOUT));

  SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, kExitWaitMs, &answer);
  EXPECT_EQ(WaitForSingleObject(client.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(client), 0u);
}

// Windows ends the process right after WM_ENDSESSION returns; what the user changed must be
// saved by then.
TEST_F(ClientProcessTest, ChangedSettingsSurviveTheEndOfTheSession) {
  WriteSetting("VeltrixStateActive", 0);
  const Client& client = Start();
  HWND window = WaitForWindow(client);
  ASSERT_NE(window, nullptr);

  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(window, WM_COMMAND, kToggleMailSignal, 0, SMTO_ABORTIFHUNG,
                                  kExitWaitMs, &answer));
  ASSERT_TRUE(
      SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, kExitWaitMs, &answer));
  TerminateProcess(client.process.Get(), 1);
  ASSERT_EQ(WaitForSingleObject(client.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ReadSetting("VeltrixStateActive"), 1);
}

TEST_F(ClientProcessTest, TrayToggleIsSavedAtExit) {
  WriteSetting("VeltrixStateActive", 0);
  const Client& client = Start();
  HWND window = WaitForWindow(client);
  ASSERT_NE(window, nullptr);

  PostMessageA(window, WM_COMMAND, kToggleMailSignal, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(client.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ReadSetting("VeltrixStateActive"), 1);
}

}  // namespace
