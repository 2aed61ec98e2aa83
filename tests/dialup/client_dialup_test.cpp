// The real Tolvane.exe dialling on a service signal: the ISDN line runs in this process, the
// dial-up networking stand-in beside the client is steered through its control file, and what
// counts is what it recorded and what the client wrote into its log.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/isdn_line/isdn_line.h"
#include "tests/app/client_process.h"

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr char kSignalListKey[] = "Software\\Sarnova\\Tolvane\\Settings\\MSNs";
constexpr char kServiceNumber[] = "0731608245";
constexpr char kCalledNumber[] = "4711";
constexpr char kGoOnlineEntry[] = "0731608245<0731608245<GoOnline<x<";

std::string TempFile(const char* prefix) {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, prefix, 0, path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (done()) return true;
    Sleep(100);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ClientDialUpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "OnlineStateActive", 1));
    ASSERT_TRUE(
        WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "OnlineDUNConnection", "Provider"));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "OnlineUsername", "anna"));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "MSNCount", 1));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kSignalListKey, "MSN0", kGoOnlineEntry));
    ASSERT_TRUE(line.Open());
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
    SetEnvironmentVariableA("TOLVANE_RAS_SIM", control.c_str());
    SetEnvironmentVariableA("TOLVANE_RAS_LOG", rasLog.c_str());
    clientLog = ClientPath().substr(0, ClientPath().size() - 4) + "_log.txt";
    DeleteFileA(clientLog.c_str());
  }

  void TearDown() override {
    EndClient(client);
    for (const char* name : {"TOLVANE_ISDN_LINE", "TOLVANE_RAS_SIM", "TOLVANE_RAS_LOG"}) {
      SetEnvironmentVariableA(name, nullptr);
    }
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    DeleteFileA(control.c_str());
    DeleteFileA(rasLog.c_str());
  }

  // Appended lines reach the stand-in at its next call.
  void Sim(const std::string& line) { std::ofstream(control, std::ios::app) << line << "\n"; }

  void StartAndSignal() {
    client = StartClient();
    ASSERT_TRUE(client.process) << "cannot start " << ClientPath();
    window = WaitForMainWindow(client);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(line.WaitForListen(1, kWaitMs));
    const uint32_t plci = line.PlaceCall(kServiceNumber, kCalledNumber);
    ASSERT_NE(plci, 0u);
    ASSERT_EQ(line.WaitForReject(plci, kWaitMs), 2);
  }

  bool RasLogHas(const std::string& text) {
    return WaitUntil([&] { return Contains(ReadFile(rasLog), text); }, kWaitMs);
  }
  bool ClientLogHas(const std::string& text) {
    return WaitUntil([&] { return Contains(ReadFile(clientLog), text); }, kWaitMs);
  }

  void Quit() {
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(client.process.Get(), kWaitMs), WAIT_OBJECT_0);
  }

  IsdnLine line{1};
  Client client;
  HWND window = nullptr;
  std::string control = TempFile("ras");
  std::string rasLog = TempFile("rlg");
  std::string clientLog;
};

TEST_F(ClientDialUpTest, GoOnlineDialsTheEntryAndQuitHangsUpOnlyTheOwnConnection) {
  Sim("entry Provider dial_ms=200");
  Sim("hangup_polls 2");
  StartAndSignal();
  ASSERT_TRUE(RasLogHas("dial Provider user=anna result=0"));
  ASSERT_TRUE(ClientLogHas("Online-Verbindung besteht"));
  // The user opens a connection of his own meanwhile.
  Sim("user Arbeit");

  Quit();
  const std::string log = ReadFile(clientLog);
  const size_t dialled = log.find("Einwahl wurde ausgelöst (Provider)");
  ASSERT_NE(dialled, std::string::npos) << log;
  EXPECT_LT(dialled, log.find("Online-Verbindung besteht"));
  const std::string ras = ReadFile(rasLog);
  EXPECT_TRUE(Contains(ras, "hangup Provider")) << ras;
  EXPECT_FALSE(Contains(ras, "hangup Arbeit")) << ras;
  // Going online must not count the waiting acknowledgement a second time.
  const auto counter = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Number(), 1u);
}

TEST_F(ClientDialUpTest, DialErrorIsLoggedWithItsGermanText) {
  Sim("entry Provider result=678 handle=0");
  StartAndSignal();
  ASSERT_TRUE(RasLogHas("dial Provider user=anna result=678"));
  ASSERT_TRUE(ClientLogHas("Fehler bei Verbindung"));
  EXPECT_TRUE(
      Contains(ReadFile(clientLog), "Status -1 \"Fehler \", Fehler 678 \"Keine Antwort.\" "));
  Quit();
}

}  // namespace
