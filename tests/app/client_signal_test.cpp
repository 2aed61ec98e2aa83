// The real Tolvane.exe on the simulated ISDN line: the line runs in this process, the client
// reaches it through the CAPI stand-in beside it. What is checked is what the line, a user and
// the registry see.
#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/isdn_line/isdn_line.h"
#include "tests/app/client_process.h"

namespace {

constexpr char kMessageTitle[] = "Tolvane Message";
constexpr DWORD kWaitMs = 10000;
constexpr char kSignalListKey[] = "Software\\Sarnova\\Tolvane\\Settings\\MSNs";
constexpr char kServiceNumber[] = "0731608245";
constexpr char kCalledNumber[] = "4711";
// The service sends line breaks as backslash-n.
constexpr char kSignalEntry[] = "0731608245<0731608245<ShowMsg<Neue Nachricht\\nZeile 2<";
constexpr char kShownText[] = "Neue Nachricht\nZeile 2";
constexpr char kLibraryMissingText[] =
    "Die benötigte DLL CAPI2032.DLL konnte nicht gefunden werden. Bitte installieren Sie CAPI "
    "2.0 Treiber für Ihre ISDN-Karte/-Modem";
constexpr char kSettingsNotBuilt[] =
    "Das Eigenschaften-Fenster ist in dieser Version noch nicht verfügbar.";
constexpr uint8_t kListen = 0x05;
constexpr uint8_t kRequest = 0x80;

// A rich-edit control may end its lines with CR or CR LF.
std::string WithPlainLineBreaks(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      plain += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Polls `found` until it gives a window or the time is up.
HWND WaitFor(const std::function<HWND()>& found, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (HWND window = found()) return window;
    Sleep(50);
  } while (std::chrono::steady_clock::now() < deadline);
  return nullptr;
}

HWND ShownWindow(const Client& client, const char* title) {
  for (HWND window : ClientWindows(client, title)) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

bool IsListenReq(const IsdnLine::Put& put) {
  return put.message.size() >= 12 && put.message[4] == kListen && put.message[5] == kRequest;
}

uint32_t DwordAt(const IsdnLine::Bytes& message, size_t offset) {
  return message[offset] | (message[offset + 1] << 8) | (message[offset + 2] << 16) |
         (static_cast<uint32_t>(message[offset + 3]) << 24);
}

class ClientSignalTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    // Set up and offline: no welcome, acknowledgements wait for the next time online.
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "ConnectionType", 0));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "MSNCount", 1));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kSignalListKey, "MSN0", kSignalEntry));
    line.SetTranscript([this](const std::string& text) {
      std::lock_guard lock(transcriptMutex);
      transcript.push_back(text);
    });
    ASSERT_TRUE(line.Open());
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
  }

  // Whatever a failed test left running must not disturb the next one.
  void TearDown() override {
    EndClient(client);
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", nullptr);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
  }

  void Start() {
    client = StartClient();
    ASSERT_TRUE(client.process) << "cannot start " << ClientPath();
  }

  bool Ends() { return WaitForSingleObject(client.process.Get(), kWaitMs) == WAIT_OBJECT_0; }

  bool TranscriptHas(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    do {
      {
        std::lock_guard lock(transcriptMutex);
        if (std::find(transcript.begin(), transcript.end(), text) != transcript.end()) return true;
      }
      Sleep(50);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  std::string Setting(const char* name) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, name);
    return value ? value->Text() : "<missing>";
  }

  long NumberSetting(const char* name) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, name);
    return value && value->type == REG_DWORD ? static_cast<long>(value->Number()) : -1;
  }

  IsdnLine line{3};
  Client client;
  std::mutex transcriptMutex;
  std::vector<std::string> transcript;
};

TEST_F(ClientSignalTest, RejectsTheServiceCallAndRunsItsCommands) {
  Start();
  // Every controller listens before the thread first waits for a message.
  ASSERT_TRUE(
      line.WaitForPuts([](const auto& puts) { return puts.size() >= 3; }, kClientStartWaitMs));
  const auto first = line.Puts();
  for (uint32_t controller = 1; controller <= 3; ++controller) {
    const auto& put = first[controller - 1];
    EXPECT_TRUE(IsListenReq(put)) << IsdnLine::Describe(put.message);
    EXPECT_EQ(DwordAt(put.message, 8), controller);
  }
  HWND window = WaitForMainWindow(client);
  ASSERT_NE(window, nullptr);

  const uint32_t plci = line.PlaceCall(kServiceNumber, kCalledNumber);
  ASSERT_NE(plci, 0u);
  EXPECT_EQ(line.WaitForReject(plci, kWaitMs), 2);

  HWND message = WaitFor([this] { return ShownWindow(client, kMessageTitle); }, kWaitMs);
  ASSERT_NE(message, nullptr) << "no window \"" << kMessageTitle << "\"";
  std::string shown;
  for (const char* richEdit : {"RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RichEdit"}) {
    for (const auto& text : ChildTexts(message, richEdit)) shown += text;
  }
  EXPECT_EQ(WithPlainLineBreaks(shown), kShownText);

  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ends());
  EXPECT_EQ(ExitCode(client), 0u);
  EXPECT_TRUE(TranscriptHas("application released"));
  EXPECT_EQ(Setting("FromISDN"), kServiceNumber);
  // Offline, so the acknowledgement waits for the next time online.
  EXPECT_EQ(NumberSetting("AcknowledgeCounter"), 1);
}

// A stopped binding that starts again registers anew and listens again: what a cancelled end
// of the session does.
TEST_F(ClientSignalTest, ListensAgainWhenTheEndOfTheSessionIsCancelled) {
  Start();
  HWND window = WaitForMainWindow(client);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(line.WaitForListen(3, kWaitMs));

  DWORD_PTR answer = 0;
  ASSERT_TRUE(
      SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer));
  EXPECT_TRUE(TranscriptHas("application released"));
  const size_t putsBefore = line.Puts().size();
  SendMessageTimeoutA(window, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer);
  ASSERT_TRUE(line.WaitForPuts(
      [putsBefore](const auto& puts) {
        return std::count_if(puts.begin() + putsBefore, puts.end(), IsListenReq) == 3;
      },
      kWaitMs));

  // The restarted thread still knows the service's number.
  const uint32_t plci = line.PlaceCall(kServiceNumber, kCalledNumber);
  ASSERT_NE(plci, 0u);
  EXPECT_EQ(line.WaitForReject(plci, kWaitMs), 2);
  // Any other caller is only ignored, so a telephone may take the call.
  const uint32_t other = line.PlaceCall("0891234567", kCalledNumber);
  ASSERT_NE(other, 0u);
  EXPECT_EQ(line.WaitForReject(other, kWaitMs), 1);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ends());
}

// An entry with an empty sender, as the service or a hand-edited registry may leave, must not
// turn every caller into a sender: telephone calls are ignored so the telephones still ring.
TEST_F(ClientSignalTest, EmptySenderInTheSignalTableRejectsNoOrdinaryCall) {
  ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "MSNCount", 2));
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kSignalListKey, "MSN0", "p<<ShowMsg<x<"));
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kSignalListKey, "MSN1", kSignalEntry));
  Start();
  HWND window = WaitForMainWindow(client);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(line.WaitForListen(3, kWaitMs));

  const uint32_t telephone = line.PlaceCall("0891234567", kCalledNumber);
  ASSERT_NE(telephone, 0u);
  EXPECT_EQ(line.WaitForReject(telephone, kWaitMs), 1);
  const uint32_t service = line.PlaceCall(kServiceNumber, kCalledNumber);
  ASSERT_NE(service, 0u);
  EXPECT_EQ(line.WaitForReject(service, kWaitMs), 2);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ends());
}

// Runs with capi2032 switched off for Wine (WINEDLLOVERRIDES=capi2032=d), which the client
// inherits; CTest starts it so as a test of its own.
TEST_F(ClientSignalTest, WithoutCapiLibraryTellsOnceAndRunsOn) {
  if (ModuleHandle library(LoadLibraryA("capi2032.dll")); library) {
    GTEST_SKIP() << "capi2032.dll is loadable; start with WINEDLLOVERRIDES=capi2032=d";
  }
  Start();
  HWND box = WaitFor(
      [this]() -> HWND {
        auto boxes = MessageBoxesWith(client, kLibraryMissingText);
        return boxes.empty() ? nullptr : boxes.front();
      },
      kClientStartWaitMs);
  ASSERT_NE(box, nullptr) << "no message about the missing library";
  EXPECT_EQ(MessageBoxesWith(client, kLibraryMissingText).size(), 1u);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // The box shares the main window's title; only once it is gone is the hidden one the main
  // window.
  ASSERT_NE(WaitFor([box]() -> HWND { return IsWindow(box) ? nullptr : box; }, kWaitMs), nullptr);

  HWND window = WaitForMainWindow(client);
  ASSERT_NE(window, nullptr) << "the program did not run on";
  EXPECT_TRUE(MessageBoxesWith(client, kLibraryMissingText).empty());
  EXPECT_EQ(WaitForSingleObject(client.process.Get(), 0), DWORD(WAIT_TIMEOUT));
  // Nothing reached the line.
  EXPECT_TRUE(line.Puts().empty());

  // A second start only wakes the first; it must not stop at the library box on its way out.
  Client second = StartClient();
  ASSERT_TRUE(second.process);
  const bool secondEnded = WaitForSingleObject(second.process.Get(), kWaitMs) == WAIT_OBJECT_0;
  EXPECT_TRUE(secondEnded) << MessageBoxesWith(second, kLibraryMissingText).size()
                           << " library box(es) shown by the second start";
  EndClient(second);
  EXPECT_EQ(ExitCode(second), 0u);
  // The first, woken, says that its settings window is not there yet.
  HWND notice = WaitFor(
      [this]() -> HWND {
        auto boxes = MessageBoxesWith(client, kSettingsNotBuilt);
        return boxes.empty() ? nullptr : boxes.front();
      },
      kWaitMs);
  ASSERT_NE(notice, nullptr);
  PostMessageA(notice, WM_COMMAND, IDOK, 0);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ends());
}

}  // namespace
