// Starts the real Tolvane.exe beside this test and watches it from outside, as the installer
// and a user would: its window, a second start, closing it, what it leaves in the registry.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/client_process.h"

namespace {

constexpr const char* kTitle = kClientTitle;
constexpr DWORD kExitWaitMs = kClientExitWaitMs;
constexpr const char* kProgramKey = kClientProgramKey;
constexpr const char* kSettingsKey = kClientSettingsKey;
constexpr WPARAM kToggleMailSignal = 40006;
constexpr WPARAM kAbout = 40003;
constexpr UINT kTrayNotify = WM_USER + 101;
constexpr char kInstanceMutex[] = "Veltrix_is_running";
constexpr char kFormerTitle[] = "Sarnova Veltrix";
constexpr char kAlreadyRunning[] = "Tolvane läuft bereits";

// Polls until `condition` holds or the exit wait is over.
bool Eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
  return true;
}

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
    for (const Client& client : clients) EndClient(client);
    SHDeleteKeyA(HKEY_CURRENT_USER, kProgramKey);
  }

  const Client& Start() {
    clients.push_back(StartClient());
    if (!clients.back().process) ADD_FAILURE() << "cannot start " << ClientPath();
    return clients.back();
  }

  static HWND WaitForWindow(const Client& client) { return WaitForMainWindow(client); }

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
  EXPECT_EQ(WaitForWindow(first), window);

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

// The test holds the instance mutex itself, so every start is a second one; the windows it
// creates stand in for a running instance's main window.
TEST_F(ClientProcessTest, SecondStartWakesTheFormerTitleFirstElseTheMainWindowElseTellsTheUser) {
  const struct {
    const char* name;
    std::vector<const char*> titles;
    int woken;  // index into titles; -1: no window, the user is told
  } cases[] = {
      {"no window of either title", {}, -1},
      {"the main window", {kTitle}, 0},
      {"the former title before the main window", {kTitle, kFormerTitle}, 1},
  };
  KernelHandle mutex(CreateMutexA(nullptr, TRUE, kInstanceMutex));
  ASSERT_TRUE(mutex);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HWND> windows;
    for (const char* title : c.titles) {
      windows.push_back(CreateWindowA("STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr));
    }
    const Client& second = Start();
    if (c.woken < 0) {
      HWND box = nullptr;
      EXPECT_TRUE(Eventually([&] {
        auto boxes = MessageBoxesWith(second, kAlreadyRunning);
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
      })) << "no box \""
          << kAlreadyRunning << "\"";
      if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(second.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(second), 0u);
    for (size_t i = 0; i < windows.size(); ++i) {
      MSG message = {};
      const bool got =
          PeekMessageA(&message, windows[i], kTrayNotify, kTrayNotify, PM_REMOVE) != FALSE;
      EXPECT_EQ(got, static_cast<int>(i) == c.woken) << c.titles[i];
      if (got) {
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, WM_LBUTTONDBLCLK);
      }
    }
    for (HWND window : windows) DestroyWindow(window);
  }
}

// Shown, the main window is the about box; a click into it or a key closes it again.
TEST_F(ClientProcessTest, AboutBoxHidesOnAClickOrAKey) {
  const Client& client = Start();
  HWND window = WaitForWindow(client);
  ASSERT_NE(window, nullptr);

  DWORD_PTR answer = 0;
  for (UINT input : {WM_LBUTTONDOWN, WM_KEYDOWN}) {
    SCOPED_TRACE(input);
    ASSERT_TRUE(
        SendMessageTimeoutA(window, WM_COMMAND, kAbout, 0, SMTO_ABORTIFHUNG, kExitWaitMs, &answer));
    EXPECT_TRUE(Eventually([window] { return IsWindowVisible(window) != FALSE; }));
    const WPARAM wParam = input == WM_KEYDOWN ? 'A' : MK_LBUTTON;
    ASSERT_TRUE(
        SendMessageTimeoutA(window, input, wParam, 0, SMTO_ABORTIFHUNG, kExitWaitMs, &answer));
    EXPECT_TRUE(Eventually([window] { return IsWindowVisible(window) == FALSE; }));
  }

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(client.process.Get(), kExitWaitMs), WAIT_OBJECT_0);
}

}  // namespace
