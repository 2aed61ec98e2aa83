// First start of the real Tolvane.exe on an empty registry, and a start on a damaged one: what a
// user sees (the welcome box) and what the program leaves behind (registry, autostart, log).
#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/client_process.h"
#include "tests/app/user_input.h"

namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kAutostartValue[] = "Veltrix";
constexpr char kWelcome[] = "Willkommen bei den Tolvane Einstellungen!";

struct KeyType {
  const char* name;
  DWORD type;
};

// Every value the program keeps in its settings section, with the type it is stored as.
const KeyType kSettingsKeys[] = {
    {"User", REG_SZ},
    {"CryptedPW", REG_SZ},
    {"CryptedPWLen", REG_DWORD},
    {"ClientVersion", REG_SZ},
    {"FromISDN", REG_SZ},
    {"MSNListVersion", REG_SZ},
    {"LatestNews", REG_SZ},
    {"AdditionalInfo", REG_SZ},
    {"VeltrixProgToStart", REG_SZ},
    {"VeltrixProgToStartParams", REG_SZ},
    {"VeltrixSoundToPlay", REG_SZ},
    {"VeltrixButtonText", REG_SZ},
    {"VeltrixButtonProgToStart", REG_SZ},
    {"VeltrixButtonProgToStartParams", REG_SZ},
    {"VeltrixStateActive", REG_DWORD},
    {"VeltrixStateSignalAction", REG_DWORD},
    {"AcknowledgeCounter", REG_DWORD},
    {"LastSignal", REG_DWORD},
    {"ConnectionType", REG_DWORD},
    {"ISDNRejectCode", REG_DWORD},
    {"LogFileLevel", REG_DWORD},
    {"OnlineStateActive", REG_DWORD},
    {"OnlineTimeoutStateActive", REG_DWORD},
    {"OnlineTimeout", REG_DWORD},
    {"OnlineDUNConnection", REG_SZ},
    {"OnlineUsername", REG_SZ},
    {"OnlinePasswort", REG_SZ},
    {"TarnwickStateProg", REG_DWORD},
    {"TWStartExePreOnline", REG_SZ},
    {"TWStartExePostOnline", REG_SZ},
    {"TWStartExePreHangUp", REG_SZ},
    {"TWStartExePostHangUp", REG_SZ},
    {"TWStartExeParamsPreOnline", REG_SZ},
    {"TWStartExeParamsPostOnline", REG_SZ},
    {"TWStartExeParamsPreHangUp", REG_SZ},
    {"TWStartExeParamsPostHangUp", REG_SZ},
    {"TWPlaySndPreOnline", REG_SZ},
    {"TWPlaySndPostOnline", REG_SZ},
    {"TWPlaySndPreHangUp", REG_SZ},
    {"TWPlaySndPostHangUp", REG_SZ},
    {"ServerStateActive", REG_DWORD},
    {"ServerStateWebServerActive", REG_DWORD},
    {"FennickStateProg", REG_DWORD},
    {"ServerPublicDir", REG_SZ},
    {"ServerPrivateDir", REG_SZ},
    {"Serverau", REG_SZ},
    {"Serverpu", REG_SZ},
    {"FKStartExePreOnline", REG_SZ},
    {"FKStartExePostOnline", REG_SZ},
    {"FKStartExePreHangUp", REG_SZ},
    {"FKStartExePostHangUp", REG_SZ},
    {"FKStartExeParamsPreOnline", REG_SZ},
    {"FKStartExeParamsPostOnline", REG_SZ},
    {"FKStartExeParamsPreHangUp", REG_SZ},
    {"FKStartExeParamsPostHangUp", REG_SZ},
    {"FKPlaySndPreOnline", REG_SZ},
    {"FKPlaySndPostOnline", REG_SZ},
    {"FKPlaySndPreHangUp", REG_SZ},
    {"FKPlaySndPostHangUp", REG_SZ},
    {"FilterMSNActive", REG_DWORD},
    {"FilterMSN", REG_SZ},
    {"STC", REG_DWORD},
    {"SMC", REG_DWORD},
    {"SLC", REG_DWORD},
    {"STV", REG_DWORD},
    {"SMV", REG_DWORD},
    {"SLV", REG_DWORD},
    {"STR", REG_DWORD},
    {"SMR", REG_DWORD},
    {"SLR", REG_DWORD},
    {"STD", REG_DWORD},
    {"SMD", REG_DWORD},
    {"SLD", REG_DWORD},
    {"DebugMode", REG_DWORD},
    {"ASeqNr", REG_DWORD},
    {"BRes", REG_DWORD},
    {"LstA", REG_DWORD},
    {"LstIC", REG_DWORD},
    {"LstBA", REG_DWORD},
    {"LstID", REG_SZ},
    {"ICe", REG_DWORD},
    {"ICt", REG_DWORD},
    // Item counts of the five lists.
    {"BNCount", REG_DWORD},
    {"MSNCount", REG_DWORD},
    {"STCount", REG_DWORD},
    {"SMCount", REG_DWORD},
    {"SLCount", REG_DWORD},
};

std::string ClientFolder() {
  std::string path = ClientPath();
  return path.substr(0, path.find_last_of('\\') + 1);
}

// The log file beside the executable: its path without the extension, then "_log.txt".
std::string LogPath() {
  return ClientFolder() + "Tolvane_log.txt";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool SamePath(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

class ClientFirstStartTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    savedAutostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    DeleteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
    DeleteFileA(LogPath().c_str());
  }

  void TearDown() override {
    for (const Client& client : clients) EndClient(client);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    if (savedAutostart) {
      WriteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue, savedAutostart->type,
                    savedAutostart->data);
    } else {
      DeleteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
    }
    DeleteFileA(LogPath().c_str());
  }

  const Client& Start() {
    clients.push_back(StartClient());
    EXPECT_TRUE(clients.back().process) << "cannot start " << ClientPath();
    return clients.back();
  }

  // Closes the client as the installer does and expects a clean end.
  static void CloseAndWait(const Client& client, HWND mainWindow) {
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(client.process.Get(), kClientExitWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(client), 0u);
  }

  std::optional<RegValue> savedAutostart;
  std::deque<Client> clients;  // stays where it is while more are added
};

// The welcome box and the hidden main window share the title; the box is the visible one.
HWND WaitForWelcomeBox(const Client& client) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientStartWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND window : ClientWindows(client, kClientTitle)) {
      if (IsWindowVisible(window)) return window;
    }
    if (WaitForSingleObject(client.process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

TEST_F(ClientFirstStartTest, WelcomesOnEmptyRegistrySavesEveryKeyAndLogsUntilSwitchedOff) {
  const Client& first = Start();
  HWND box = WaitForWelcomeBox(first);
  ASSERT_NE(box, nullptr) << "no welcome box";
  std::vector<std::string> boxTexts = ChildTexts(box, "Static");
  EXPECT_NE(std::find(boxTexts.begin(), boxTexts.end(), kWelcome), boxTexts.end())
      << "box texts: " << testing::PrintToString(boxTexts);
  HWND mainWindow = WaitForMainWindow(first);
  ASSERT_NE(mainWindow, nullptr) << "no hidden main window beside the box";

  // Written before the welcome, not only refreshed at exit.
  auto autostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  ASSERT_TRUE(autostart.has_value()) << "no autostart value while the welcome box shows";
  EXPECT_EQ(autostart->type, DWORD(REG_SZ));
  EXPECT_PRED2(SamePath, autostart->Text(), ClientPath());

  PostMessageA(box, WM_COMMAND, IDOK, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientExitWaitMs);
  while (IsWindow(box) && std::chrono::steady_clock::now() < deadline) Sleep(20);
  ASSERT_FALSE(IsWindow(box)) << "OK did not close the welcome box";
  ASSERT_NO_FATAL_FAILURE(CloseAndWait(first, mainWindow));

  // Every key under the program's settings section, of its type, and nothing else.
  for (const KeyType& key : kSettingsKeys) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, key.name);
    if (!value) {
      ADD_FAILURE() << key.name << " missing";
      continue;
    }
    EXPECT_EQ(value->type, key.type) << key.name;
    if (key.type == REG_DWORD) {
      EXPECT_EQ(value->data.size(), sizeof(DWORD)) << key.name;
    } else {
      EXPECT_TRUE(!value->data.empty() && value->data.back() == '\0') << key.name;
    }
  }
  EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, kClientSettingsKey).size(), std::size(kSettingsKeys));

  struct Default {
    const char* name;
    DWORD number;
  };
  for (const Default& expected :
       {Default{"LogFileLevel", 1}, Default{"OnlineTimeout", 60}, Default{"DebugMode", 1},
        Default{"ISDNRejectCode", 2}, Default{"VeltrixStateActive", 1}, Default{"ICt", 86400}}) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, expected.name);
    ASSERT_TRUE(value.has_value()) << expected.name;
    EXPECT_EQ(value->Number(), expected.number) << expected.name;
  }
  // Offline at the welcome, so its acknowledgement is owed to the service.
  auto owed = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter");
  ASSERT_TRUE(owed.has_value());
  EXPECT_EQ(owed->Number(), 1u);
  auto sound = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "VeltrixSoundToPlay");
  ASSERT_TRUE(sound.has_value());
  EXPECT_PRED2(SamePath, sound->Text(), ClientFolder() + "data\\default.wav");
  auto publicDir = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "ServerPublicDir");
  ASSERT_TRUE(publicDir.has_value());
  EXPECT_PRED2(SamePath, publicDir->Text(), ClientFolder() + "Webseite\\Weltweit\\");
  auto password = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "OnlinePasswort");
  ASSERT_TRUE(password.has_value());
  EXPECT_TRUE(std::regex_match(password->Text(), std::regex("[0-9A-F]{64}"))) << password->Text();

  autostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  ASSERT_TRUE(autostart.has_value()) << "autostart value gone after exit";
  EXPECT_PRED2(SamePath, autostart->Text(), ClientPath());

  // Lines of "%d.%m.%Y %H:%M:%S text", each ending in CR LF.
  const std::string log = ReadWholeFile(LogPath());
  ASSERT_FALSE(log.empty()) << "no log at " << LogPath();
  const std::regex lineFormat(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d .+\r)");
  std::istringstream lines(log);
  std::string line;
  std::vector<std::string> texts;  // the lines without time stamp and line end
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, lineFormat)) << "log line: " << line;
    if (line.size() > 20) texts.push_back(line.substr(20, line.size() - 21));
  }
  EXPECT_EQ(log.back(), '\n');
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Tolvane/2.0.5 gestartet"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Tolvane/2.0.5 beendet"), texts.end());

  // Once the user has a login, a start is no first start, so it writes no autostart value, and
  // with logging off it adds nothing to the log.
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
  ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "LogFileLevel", 0));
  DeleteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  const Client& second = Start();
  HWND secondWindow = WaitForMainWindow(second);
  ASSERT_NE(secondWindow, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseAndWait(second, secondWindow));
  EXPECT_EQ(ReadWholeFile(LogPath()), log);
  auto level = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "LogFileLevel");
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->Number(), 0u);
  EXPECT_FALSE(ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue).has_value());
}

// The user only pressed OK at the welcome and set nothing up; "User" is saved empty. The next
// start welcomes again and leaves the stored value as it is.
TEST_F(ClientFirstStartTest, FirstStartLeftWithOnlyOkWelcomesAgain) {
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    DeleteRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
    const Client& client = Start();
    HWND box = WaitForWelcomeBox(client);
    ASSERT_NE(box, nullptr) << "no welcome box";
    EXPECT_TRUE(ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue).has_value());
    HWND mainWindow = WaitForMainWindow(client);
    ASSERT_NE(mainWindow, nullptr);
    ClickAt(CenterOf(GetDlgItem(box, IDOK)));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientExitWaitMs);
    while (IsWindow(box) && std::chrono::steady_clock::now() < deadline) Sleep(20);
    ASSERT_FALSE(IsWindow(box)) << "OK did not close the welcome box";
    ASSERT_NO_FATAL_FAILURE(CloseAndWait(client, mainWindow));
    auto user = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "User");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->type, DWORD(REG_SZ));
    EXPECT_EQ(user->Text(), "");
  }
}

// Windows runs an unquoted path with a blank as its first word that names a file, so a planted
// "...\Tolvane.exe" would run at every log-on instead. The program in a folder with a blank
// writes its path in quotes, at the welcome and again at exit.
TEST_F(ClientFirstStartTest, PathWithABlankGoesIntoTheAutostartInQuotes) {
  const std::string folder = ClientFolder() + "Tolvane Test\\";
  const std::string copy = folder + "Tolvane.exe";
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(ClientPath().c_str(), copy.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((ClientFolder() + "capi2032.dll").c_str(),
                        (folder + "capi2032.dll").c_str(), FALSE));
  const std::string quoted = "\"" + copy + "\"";

  clients.push_back(StartClient(copy));
  const Client& client = clients.back();
  ASSERT_TRUE(client.process);
  HWND box = WaitForWelcomeBox(client);
  ASSERT_NE(box, nullptr) << "no welcome box";
  auto autostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  ASSERT_TRUE(autostart.has_value());
  EXPECT_PRED2(SamePath, autostart->Text(), quoted);
  HWND mainWindow = WaitForMainWindow(client);
  ASSERT_NE(mainWindow, nullptr);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_NO_FATAL_FAILURE(CloseAndWait(client, mainWindow));
  autostart = ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue);
  ASSERT_TRUE(autostart.has_value());
  EXPECT_PRED2(SamePath, autostart->Text(), quoted);

  for (const char* file : {"Tolvane.exe", "capi2032.dll", "Tolvane_log.txt"}) {
    DeleteFileA((folder + file).c_str());
  }
  RemoveDirectoryA(folder.c_str());
}

std::string Dword(DWORD value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Values of the wrong type or size read as missing and are saved back with their defaults;
// values the program does not know are left as they are.
TEST_F(ClientFirstStartTest, DamagedRegistryStartsAndExitsCleanlyAndForeignValuesSurvive) {
  const std::string settings = kClientSettingsKey;
  struct Planted {
    std::string key;
    const char* name;
    DWORD type;
    std::string data;
    DWORD savedType;
    std::string savedData;
  };
  using namespace std::string_literals;
  const Planted planted[] = {
      {settings, "User", REG_SZ, "testuser\0"s, REG_SZ, "testuser\0"s},
      {settings, "LogFileLevel", REG_SZ, "viel\0"s, REG_DWORD, Dword(1)},
      {settings, "OnlineTimeout", REG_BINARY, "\x01\x02\x03", REG_DWORD, Dword(60)},
      {settings, "ICt", REG_DWORD, "\x10\x00"s, REG_DWORD, Dword(86400)},
      {settings, "BNCount", REG_DWORD, Dword(0x7fffffff), REG_DWORD, Dword(0)},
      // Written without its terminating NUL by some other tool.
      {settings, "VeltrixSoundToPlay", REG_SZ, "C:\\x.wav", REG_SZ, "C:\\x.wav\0"s},
      {settings, "Fremd", REG_SZ, "bleibt\0"s, REG_SZ, "bleibt\0"s},
      {settings, "FremdBinaer", REG_BINARY, "\0\xff"s, REG_BINARY, "\0\xff"s},
      {settings + "\\BNs", "Notiz", REG_SZ, "fremd\0"s, REG_SZ, "fremd\0"s},
      {settings + "\\Fremd", "Wert", REG_DWORD, Dword(7), REG_DWORD, Dword(7)},
  };
  for (const Planted& value : planted) {
    ASSERT_TRUE(
        WriteRegValue(HKEY_CURRENT_USER, value.key.c_str(), value.name, value.type, value.data))
        << value.name;
  }

  const Client& client = Start();
  HWND window = WaitForMainWindow(client);
  ASSERT_NE(window, nullptr) << "exit code " << ExitCode(client);
  ASSERT_NO_FATAL_FAILURE(CloseAndWait(client, window));

  for (const Planted& value : planted) {
    auto saved = ReadRegValue(HKEY_CURRENT_USER, value.key.c_str(), value.name);
    ASSERT_TRUE(saved.has_value()) << value.name;
    EXPECT_EQ(saved->type, value.savedType) << value.name;
    EXPECT_EQ(saved->data, value.savedData) << value.name;
  }
  // Not a first start: no welcome, so no autostart value either.
  EXPECT_FALSE(ReadRegValue(HKEY_CURRENT_USER, kRunKey, kAutostartValue).has_value());
}

}  // namespace
