// The real Tolvane.exe driven as a person drives it: key presses and clicks go through the
// system's input queue and the program's own message loop, the tray menu is opened with a right
// click on the tray icon and its items are chosen with the keyboard.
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
#include "tests/app/user_input.h"

namespace {

constexpr DWORD kWaitMs = 10000;
// How long a program that is still running gets to prove it has not ended.
constexpr DWORD kStillRunningMs = 500;
constexpr char kWineProgramKey[] = "Software\\Wine\\AppDefaults\\Tolvane.exe";
constexpr char kWineDriverKey[] = "Software\\Wine\\AppDefaults\\Tolvane.exe\\X11 Driver";

constexpr int kIconOn = 152;
constexpr int kIconMuted = 153;
constexpr char kTooltip[] = "Tolvane";
constexpr char kMutedTooltip[] = "Tolvane- stummgeschaltet!";
constexpr char kHelpNotBuilt[] = "Die Online-Hilfe ist in dieser Version noch nicht verfügbar.";
constexpr char kStatusNotBuilt[] =
    "Der Verbindungsstatus ist in dieser Version noch nicht verfügbar.";
constexpr char kSettingsNotBuilt[] =
    "Das Eigenschaften-Fenster ist in dieser Version noch nicht verfügbar.";
constexpr char kProviderHintStart[] = "Wenn Sie Tarnwick oder Lumbrel verwenden wollen";
constexpr char kReleased[] = "application released";
constexpr uint8_t kListen = 0x05;
constexpr uint8_t kRequest = 0x80;

// The items of the tray menu as the arrow keys reach them from the top; separators are skipped
// and the demo item is never shown.
enum class TrayItem { Help = 1, About, Veltrix, Online, Server, Settings, Status, Exit };

bool Eventually(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
  return true;
}

bool IsListenReq(const IsdnLine::Put& put) {
  return put.message.size() >= 12 && put.message[4] == kListen && put.message[5] == kRequest;
}

// Shown windows of the client with the title whose static texts include one that begins with
// `text`.
HWND ShownBox(const Client& client, const char* title, const std::string& text) {
  for (HWND window : ClientWindows(client, title)) {
    if (!IsWindowVisible(window)) continue;
    for (const std::string& shown : ChildTexts(window, "Static")) {
      if (shown.compare(0, text.size(), text) == 0) return window;
    }
  }
  return nullptr;
}

class ClientUserInputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    line.SetTranscript([this](const std::string& text) {
      std::lock_guard lock(transcriptMutex);
      transcript.push_back(text);
    });
    ASSERT_TRUE(line.Open());
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
    // The test display has no window manager, and Wine leaves captions to one unless told to
    // draw them itself; without a caption there is no close button to click.
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kWineDriverKey, "Decorated", "N"));
  }

  void TearDown() override {
    EndClient(client);
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", nullptr);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    SHDeleteKeyA(HKEY_CURRENT_USER, kWineProgramKey);
  }

  // Starts the client and waits for its main window and its tray icon.
  void Start() {
    client = StartClient();
    ASSERT_TRUE(client.process) << "cannot start " << ClientPath();
    mainWindow = WaitForMainWindow(client);
    ASSERT_NE(mainWindow, nullptr);
    trayIcon = WaitForTrayIcon(mainWindow, kWaitMs);
    ASSERT_NE(trayIcon, nullptr) << "no tray icon";
  }

  bool Running() {
    return WaitForSingleObject(client.process.Get(), kStillRunningMs) == WAIT_TIMEOUT;
  }

  // The shell makes a new icon window for every change of the icon.
  void Choose(TrayItem item) {
    trayIcon = WaitForTrayIcon(mainWindow, kWaitMs);
    ASSERT_NE(trayIcon, nullptr) << "no tray icon";
    ClickAt(CenterOf(trayIcon), MouseButton::Right);
    ASSERT_NE(WaitForPopupMenu(kWaitMs), nullptr) << "no tray menu";
    for (int i = 0; i < static_cast<int>(item); ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
  }

  void OpenAbout() {
    ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::About));
    ASSERT_TRUE(Eventually([this] { return IsWindowVisible(mainWindow) != FALSE; }))
        << "the about box did not show";
  }

  bool AboutHides() {
    return Eventually([this] { return IsWindowVisible(mainWindow) == FALSE; });
  }

  // The box titled `title` that says `text`: checks it appears, then answers it with a click on
  // `button`.
  void Answer(const char* title, const std::string& text, int button) {
    HWND box = nullptr;
    ASSERT_TRUE(Eventually([&] { return (box = ShownBox(client, title, text)) != nullptr; }))
        << "no box \"" << title << "\" saying " << text;
    HWND control = GetDlgItem(box, button);
    ASSERT_NE(control, nullptr) << "no button " << button;
    ClickAt(CenterOf(control));
    ASSERT_TRUE(Eventually([box] { return !IsWindow(box); })) << "the box stayed";
  }

  // The tray shows the icon anew after every change, with the tooltip that goes with it.
  bool TrayShows(int iconId) {
    const char* tooltip = iconId == kIconOn ? kTooltip : kMutedTooltip;
    return Eventually([&] {
      HWND icon = WaitForTrayIcon(mainWindow, 0);
      if (!icon) return false;
      trayIcon = icon;
      return TrayIconTooltip(icon) == tooltip &&
             ShownTrayIcon(icon, ClientPath(), {kIconOn, kIconMuted}) == iconId;
    });
  }

  size_t ListenReqs() {
    auto puts = line.Puts();
    return static_cast<size_t>(std::count_if(puts.begin(), puts.end(), IsListenReq));
  }

  // Quitting releases the CAPI application first of all.
  bool Released() {
    std::lock_guard lock(transcriptMutex);
    return std::find(transcript.begin(), transcript.end(), kReleased) != transcript.end();
  }

  bool TranscriptHas(const std::string& text) {
    return Eventually([&] {
      std::lock_guard lock(transcriptMutex);
      return std::find(transcript.begin(), transcript.end(), text) != transcript.end();
    });
  }

  long SavedNumber(const char* name) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, name);
    return value && value->type == REG_DWORD ? static_cast<long>(value->Number()) : -1;
  }

  void CloseAndWait() {
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(client.process.Get(), kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(client), 0u);
  }

  IsdnLine line{1};
  std::mutex transcriptMutex;
  std::vector<std::string> transcript;
  Client client;
  HWND mainWindow = nullptr;
  HWND trayIcon = nullptr;
};

TEST_F(ClientUserInputTest, AnyKeyHidesTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const struct {
    const char* name;
    WORD key;
  } keys[] = {{"A", 'A'},          {"Space", VK_SPACE},   {"Tab", VK_TAB},      {"Down", VK_DOWN},
              {"Right", VK_RIGHT}, {"Escape", VK_ESCAPE}, {"Enter", VK_RETURN}, {"F1", VK_F1}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(OpenAbout());
    PressKey(k.key);
    EXPECT_TRUE(AboutHides());
  }
  EXPECT_TRUE(Running());
}

// The user's ways of closing the about box hide it; the program runs on until another program
// closes its window.
TEST_F(ClientUserInputTest, ClosingTheAboutBoxHidesItAndTheProgramRunsOn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(line.WaitForListen(1, kWaitMs));

  ASSERT_NO_FATAL_FAILURE(OpenAbout());
  auto closeButton = CaptionCloseButton(mainWindow);
  ASSERT_TRUE(closeButton) << "no close button in the caption";
  ClickAt(*closeButton);
  EXPECT_TRUE(AboutHides());
  EXPECT_TRUE(Running() && !Released()) << "the close button quit the program";

  ASSERT_NO_FATAL_FAILURE(OpenAbout());
  PressKeyWithAlt(VK_F4);
  EXPECT_TRUE(AboutHides());
  EXPECT_TRUE(Running() && !Released()) << "Alt+F4 quit the program";

  // A click into the box hides it as well.
  ASSERT_NO_FATAL_FAILURE(OpenAbout());
  ClickAt(CenterOf(mainWindow));
  EXPECT_TRUE(AboutHides());
  EXPECT_TRUE(Running() && !Released());

  // The uninstaller's way still ends it.
  ASSERT_NO_FATAL_FAILURE(CloseAndWait());
  EXPECT_TRUE(Released());
}

// Each toggle switches its feature as the user answers, shows the tray icon for what is now on
// and starts CAPI again: here it was stopped by an end of the session that was then cancelled.
TEST_F(ClientUserInputTest, TrayTogglesAskSwitchShowAndStartCapiAgain) {
  ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "VeltrixStateActive", 1));
  // The feature without its built-in server, so that switching it on binds no port.
  ASSERT_TRUE(
      WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "ServerStateWebServerActive", 0));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(TrayShows(kIconOn));
  ASSERT_TRUE(line.WaitForListen(1, kWaitMs));

  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(mainWindow, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kWaitMs,
                                  &answer));
  ASSERT_TRUE(TranscriptHas(kReleased));
  const size_t listensBefore = ListenReqs();
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Veltrix));
  EXPECT_TRUE(TrayShows(kIconMuted)) << "all off: the muted icon";
  EXPECT_TRUE(Eventually([&] { return ListenReqs() > listensBefore; })) << "CAPI not started";

  // Online switching: asked, confirmed, then the hint that no dial-up entry is chosen.
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Online));
  ASSERT_NO_FATAL_FAILURE(Answer("Tarnwick", "Tarnwick erlaubt Ihnen", IDYES));
  ASSERT_NO_FATAL_FAILURE(Answer(kClientTitle, kProviderHintStart, IDOK));
  EXPECT_TRUE(TrayShows(kIconOn));

  // The web server: declined stays off, confirmed switches on.
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Server));
  ASSERT_NO_FATAL_FAILURE(Answer("Lumbrel", "Mit Lumbrel kann jeder Besucher", IDNO));
  ASSERT_NO_FATAL_FAILURE(Answer(kClientTitle, kProviderHintStart, IDOK));
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Server));
  ASSERT_NO_FATAL_FAILURE(Answer("Lumbrel", "Mit Lumbrel kann jeder Besucher", IDYES));
  ASSERT_NO_FATAL_FAILURE(Answer(kClientTitle, kProviderHintStart, IDOK));

  // Switching off asks nothing.
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Online));
  EXPECT_TRUE(TrayShows(kIconOn)) << "the web server is still on";

  ASSERT_NO_FATAL_FAILURE(CloseAndWait());
  EXPECT_EQ(SavedNumber("VeltrixStateActive"), 0);
  EXPECT_EQ(SavedNumber("OnlineStateActive"), 0);
  EXPECT_EQ(SavedNumber("ServerStateActive"), 1);
}

// What this version does not have yet says so instead of doing nothing.
TEST_F(ClientUserInputTest, ItemsNotYetBuiltTellTheUser) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const struct {
    TrayItem item;
    const char* text;
  } cases[] = {{TrayItem::Help, kHelpNotBuilt},
               {TrayItem::Status, kStatusNotBuilt},
               {TrayItem::Settings, kSettingsNotBuilt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NO_FATAL_FAILURE(Choose(c.item));
    ASSERT_NO_FATAL_FAILURE(Answer(kClientTitle, c.text, IDOK));
  }
  // A double-click on the icon is the menu's default item.
  DoubleClickAt(CenterOf(trayIcon));
  ASSERT_NO_FATAL_FAILURE(Answer(kClientTitle, kSettingsNotBuilt, IDOK));
  EXPECT_TRUE(Running());

  // The last item ends the program.
  ASSERT_NO_FATAL_FAILURE(Choose(TrayItem::Exit));
  ASSERT_EQ(WaitForSingleObject(client.process.Get(), kWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(client), 0u);
}

}  // namespace
