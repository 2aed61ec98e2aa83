// The real Tolvane.exe started without its data folder: the message window asks the user to
// re-activate, and the folder is there again for the next start.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/client_process.h"

namespace {

constexpr char kWelcome[] = "Willkommen bei den Tolvane Einstellungen!";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kAutostartValue[] = "Veltrix";
constexpr char kReactivate[] =
    "Einige Tolvane-Dateien können nicht geöffnet werden. Bitte aktivieren Sie Tolvane neu!";

std::string DataFolderOfClient() {
  std::string path = ClientPath();
  return path.substr(0, path.find_last_of('\\') + 1) + "data";
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The visible window titled "Tolvane" with a rich-edit control; null when none appeared in time.
HWND WaitForMessageWindow(const Client& client, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND window : ClientWindows(client, kClientTitle)) {
      if (IsWindowVisible(window) && !ChildTexts(window, "RichEdit20A").empty()) return window;
    }
    if (WaitForSingleObject(client.process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

class ClientNoticesTest : public testing::Test {
 protected:
  // A user who has set the program up: the data folder is checked only then.
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
  }

  void TearDown() override {
    EndClient(client);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    // Later tests expect the installation's folder.
    CreateDirectoryA(DataFolderOfClient().c_str(), nullptr);
  }

  void CloseClient() {
    HWND main = WaitForMainWindow(client);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(client.process.Get(), kClientExitWaitMs), WAIT_OBJECT_0);
  }

  Client client;
};

TEST_F(ClientNoticesTest, MissingDataFolderAsksToReactivateAndIsCreated) {
  const std::string data = DataFolderOfClient();
  if (FolderExists(data) && !RemoveDirectoryA(data.c_str())) {
    GTEST_SKIP() << data << " holds files; the test removes only an empty folder";
  }

  client = StartClient();
  ASSERT_TRUE(client.process);
  HWND message = WaitForMessageWindow(client, kClientStartWaitMs);
  ASSERT_NE(message, nullptr) << "no message window";
  EXPECT_EQ(ChildTexts(message, "RichEdit20A"), std::vector<std::string>{kReactivate});
  EXPECT_TRUE(FolderExists(data));

  // OK hides the message; the program runs on.
  PostMessageA(message, WM_COMMAND, IDOK, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientExitWaitMs);
  while (IsWindowVisible(message) && std::chrono::steady_clock::now() < deadline) Sleep(20);
  EXPECT_FALSE(IsWindowVisible(message));
  EXPECT_EQ(WaitForSingleObject(client.process.Get(), 0), DWORD(WAIT_TIMEOUT));
  CloseClient();
}

TEST_F(ClientNoticesTest, PresentDataFolderStartsWithoutMessage) {
  CreateDirectoryA(DataFolderOfClient().c_str(), nullptr);
  client = StartClient();
  ASSERT_TRUE(client.process);
  // Idle in its message loop means start-up, notices included, is over.
  ASSERT_EQ(WaitForInputIdle(client.process.Get(), kClientStartWaitMs), 0u);
  EXPECT_EQ(WaitForMessageWindow(client, 0), nullptr);
  CloseClient();
}

// A user whose set-up is still to be done sees the welcome and none of the notices, even with
// the data folder missing.
TEST_F(ClientNoticesTest, SetupStillNeededWelcomesWithoutNotices) {
  const std::string data = DataFolderOfClient();
  if (FolderExists(data) && !RemoveDirectoryA(data.c_str())) {
    GTEST_SKIP() << data << " holds files; the test removes only an empty folder";
  }
  const auto savedAutostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "<needssetup>"));

  client = StartClient();
  ASSERT_TRUE(client.process);
  HWND box = nullptr;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientStartWaitMs);
  while (!box && std::chrono::steady_clock::now() < deadline) {
    auto boxes = MessageBoxesWith(client, kWelcome);
    if (!boxes.empty()) box = boxes.front();
    Sleep(50);
  }
  ASSERT_NE(box, nullptr) << "no welcome box";
  EXPECT_EQ(WaitForMessageWindow(client, 0), nullptr);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // The box, hidden while it closes, carries the main window's title too.
  const auto boxGone =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientStartWaitMs);
  while (IsWindow(box) && std::chrono::steady_clock::now() < boxGone) Sleep(20);

  HWND main = WaitForMainWindow(client);
  ASSERT_NE(main, nullptr);
  // Answered only once start-up is back in a message loop, so a notice would be up by then.
  DWORD_PTR answer = 0;
  ASSERT_TRUE(
      SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kClientStartWaitMs, &answer));
  EXPECT_EQ(WaitForMessageWindow(client, 0), nullptr);
  CloseClient();

  if (savedAutostart) {
    WriteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue, savedAutostart->type,
                  savedAutostart->data);
  } else {
    DeleteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  }
}

}  // namespace
