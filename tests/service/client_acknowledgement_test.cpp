// The real Tolvane.exe on a network-card PC (always online) with the simulated ISDN line and
// service in this process: a signal call is rejected and acknowledged, and the answer is applied
// or, when the exchange fails, the stored settings stay and the count of unacknowledged signals
// grows.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/md5_digest.h"
#include "service/request_worker.h"
#include "service/service_hosts.h"
#include "sim/isdn_line/isdn_line.h"
#include "sim/service/simulated_service.h"
#include "tests/app/client_process.h"

namespace {

using Reply = SimulatedService::Reply;

// Generous waits, because the client runs as a separate process and reacts to calls
// asynchronously.
constexpr DWORD kWaitMs = 15000;
// Registry path of the client's signal list; the value MSN0 holds the first entry.
constexpr char kSignalListKey[] = "Software\\Sarnova\\Tolvane\\Settings\\MSNs";
// Caller number of every simulated call, and the fromisdn value Query expects by default.
constexpr char kServiceNumber[] = "0731608245";
constexpr char kCalledNumber[] = "4711";
// Baseline entry written by SetUp. Failure tests expect it unchanged, while an accepted kAnswer
// extends it with "PlaySound<mail.wav<".
constexpr char kStoredEntry[] = "0731608245<0731608245<";
constexpr char kPassword[] = "0123456789abcdef0123456789abcdef";
constexpr char kMessageTitle[] = "Tolvane Message";
constexpr char kNewsText[] = "Neue Tarife ab Montag";
constexpr char kContentFile[] = "service_test_banner.gif";

// The status document the client posts from the fresh profile. request.data is compared with it as
// is, and here the debug status reads ON.
const std::string kStatusDocument =
    "<QC>\n<VER>1</VER>\n<Q T=[top]>\n0,0,0\n</Q>\n<Q T=[middle]>\n0,0,0\n</Q>\n"
    "<Q T=[low]>\n0,0,0\n</Q>\n</QC>\n<BC>\n<VER>1</VER>\n</BC>\n"
    "<DEBUGSTATUS>\nON\n</DEBUGSTATUS>\n";

// An accepted answer: list version 7, one event whose SIGNAL adds a sound to the entry, and a NEWS
// message that is shown and stored as LatestNews.
const std::string kAnswer = std::string("<VELTRIX-DOCUMENT/>\n") +
                            "<MSNCONFIG>\n<VERSION>7</VERSION>\n"
                            "<EVENT>\n<ID>0731608245</ID>\n<EVENTID>1</EVENTID>\n"
                            "<MSN>0731608245</MSN>\n"
                            "<SIGNAL>\n<NAME>PlaySound</NAME>\n<PARAM>mail.wav</PARAM>\n</SIGNAL>\n"
                            "</EVENT>\n</MSNCONFIG>\n"
                            "<NEWS>\n<NUMBER>1</NUMBER>\n<MESSAGE>" +
                            kNewsText + "</MESSAGE>\n</NEWS>\n</VELTRIX-DOCUMENT>\n";

// Polls every 50 ms. done runs at least once even with a zero timeout, and false on timeout lets
// callers ASSERT on it.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (done()) return true;
    Sleep(50);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// msnlistversion=3 matches SetUp, and count fills icallcount. For example, Query(2) ends in
// "&icallcount=2&seqnr=0&activate=0".
std::string Query(int count, const char* fromIsdn = kServiceNumber, int seqnr = 0) {
  return std::string("login=testuser&fromisdn=") + fromIsdn +
         "&clientversion=FR205&msnlistversion=3&password=" + kPassword +
         "&icallcount=" + std::to_string(count) + "&seqnr=" + std::to_string(seqnr) + "&activate=0";
}

class ClientAcknowledgementTest : public testing::Test {
 protected:
  // Refuses to run beside another client window. It wipes the program key, writes a fresh profile,
  // then opens the simulated line and service and sets their addresses, with a 2000 value for the
  // timeout variable, before Start launches the client.
  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "User", "testuser"));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "CryptedPW", kPassword));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "ConnectionType", 1));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "MSNListVersion", "3"));
    ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "MSNCount", 1));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kSignalListKey, "MSN0", kStoredEntry));
    ASSERT_TRUE(line.Open());
    ASSERT_TRUE(service.Open());
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
    SetEnvironmentVariableA(kServiceHostVariable, service.Address().c_str());
    SetEnvironmentVariableA(kServiceTimeoutVariable, "2000");
  }

  // The client is ended before the variables and key are removed, so the next test starts from a
  // clean profile.
  void TearDown() override {
    EndClient(client);
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", nullptr);
    SetEnvironmentVariableA(kServiceHostVariable, nullptr);
    SetEnvironmentVariableA(kServiceTimeoutVariable, nullptr);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
  }

  // Waiting until the line has one listener keeps Signal from placing a call before the client is
  // ready to take it.
  void Start() {
    client = StartClient();
    ASSERT_TRUE(client.process) << "cannot start " << ClientPath();
    window = WaitForMainWindow(client);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(line.WaitForListen(1, kWaitMs));
  }

  void Signal() {
    const uint32_t plci = line.PlaceCall(kServiceNumber, kCalledNumber);
    ASSERT_NE(plci, 0u);
    // A nonzero PLCI means the call was placed; the client must then reject it with value 2.
    EXPECT_EQ(line.WaitForReject(plci, kWaitMs), 2);
  }

  // Waiting for the process to exit makes sure later registry reads see everything the client
  // saved on the way out.
  void Quit() {
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(client.process.Get(), kWaitMs), WAIT_OBJECT_0);
  }

  // "<missing>" tells an absent value apart from empty text. NumberSetting returns -1 for an
  // absent value or one that is not a DWORD.
  static std::string Setting(const char* name) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, name);
    return value ? value->Text() : "<missing>";
  }
  static long NumberSetting(const char* name) {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, name);
    return value && value->type == REG_DWORD ? static_cast<long>(value->Number()) : -1;
  }
  static std::string StoredEntry() {
    auto value = ReadRegValue(HKEY_CURRENT_USER, kSignalListKey, "MSN0");
    return value ? value->Text() : "<missing>";
  }

  IsdnLine line{1};
  SimulatedService service;
  Client client;
  HWND window = nullptr;
};

// If the path held no backslash, npos + 1 would wrap to 0 and the result would be just "data\\".
std::string DataFolder() {
  const std::string path = ClientPath();
  return path.substr(0, path.find_last_of('\\') + 1) + "data\\";
}

// A missing file reads as an empty string, so a WaitUntil on its content simply keeps polling.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses the first visible message window and joins the text of its rich edit children of each
// listed class. It returns empty when no window is visible.
std::string ShownText(const Client& client) {
  for (HWND window : ClientWindows(client, kMessageTitle)) {
    if (!IsWindowVisible(window)) continue;
    std::string shown;
    for (const char* richEdit : {"RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RichEdit"}) {
      for (const auto& text : ChildTexts(window, richEdit)) shown += text;
    }
    return shown;
  }
  return {};
}

TEST_F(ClientAcknowledgementTest, AcknowledgesTheSignalAndAppliesTheAnswer) {
  // One scripted reply, used by the first acknowledgement request.
  service.Script(kAcknowledgementPath, {Reply::kRespond, 200, kAnswer});
  Start();
  Signal();
  ASSERT_TRUE(service.WaitForRequests(kAcknowledgementPath, 1, kWaitMs));
  const auto request = service.Requests().front();
  EXPECT_EQ(request.method, "POST");
  // Count 1: nothing was owed, so only this signal is reported.
  EXPECT_EQ(request.query, Query(1));
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.data, kStatusDocument);

  EXPECT_TRUE(WaitUntil([this] { return ShownText(client) == kNewsText; }))
      << "message window shows \"" << ShownText(client) << "\"";
  Quit();
  // After Quit the profile holds the extended entry, version 7, the news, the reset FromISDN, a
  // zero counter and ASeqNr raised from 0 to 1.
  EXPECT_EQ(StoredEntry(), "0731608245<0731608245<PlaySound<mail.wav<");
  EXPECT_EQ(Setting("MSNListVersion"), "7");
  EXPECT_EQ(Setting("LatestNews"), kNewsText);
  EXPECT_EQ(Setting("FromISDN"), "nochleer");
  EXPECT_EQ(NumberSetting("AcknowledgeCounter"), 0);
  EXPECT_EQ(NumberSetting("ASeqNr"), 1);
}

TEST_F(ClientAcknowledgementTest, Error114CountsAsAccepted) {
  ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter", 0));
  service.Script(kAcknowledgementPath,
                 {Reply::kRespond, 200,
                  "<VELTRIX-DOCUMENT/>\n<ERROR>\n<NUMBER>114</NUMBER>\n<MESSAGE>bekannt</MESSAGE>\n"
                  "<URL></URL>\n<LINKTEXT></LINKTEXT>\n</ERROR>\n"});
  Start();
  Signal();
  // Accepted answers are saved at once.
  EXPECT_TRUE(WaitUntil([] { return Setting("FromISDN") == "nochleer"; }));
  Quit();
  EXPECT_EQ(NumberSetting("AcknowledgeCounter"), 0);
  // Not a valid answer all the same: the sequence number stays.
  EXPECT_EQ(NumberSetting("ASeqNr"), 0);
}

// A <DL> section fetches the content item into the data folder; the next status document reports
// the file's check, and a <DL> without URL removes item and file.
TEST_F(ClientAcknowledgementTest, DownloadsContentItemsAndReportsTheirFiles) {
  const std::string content(300, 'g');
  service.AddFile("/banner.gif", content);
  const std::string dataFile = DataFolder() + kContentFile;
  DeleteFileA(dataFile.c_str());
  service.Script(
      kAcknowledgementPath,
      {Reply::kRespond, 200,
       "<VELTRIX-DOCUMENT/>\n<DL>\n<NUMBER>12</NUMBER>\n<URL>http://" + service.Address() +
           "/banner.gif</URL>\n<JUMP>http://www.tolvane.net/</JUMP>\n<ALT>Banner</ALT>\n"
           "<FILENAME>" +
           kContentFile + "</FILENAME>\n</DL>\n"});
  service.Script(kAcknowledgementPath,
                 {Reply::kRespond, 200,
                  "<VELTRIX-DOCUMENT/>\n<DL>\n<NUMBER>12</NUMBER>\n<URL></URL>\n<JUMP></JUMP>\n"
                  "<ALT></ALT>\n"});
  Start();
  Signal();
  EXPECT_TRUE(WaitUntil([&dataFile, &content] { return FileText(dataFile) == content; }));
  Signal();
  ASSERT_TRUE(service.WaitForRequests(kAcknowledgementPath, 2, kWaitMs));
  const auto requests = service.Requests();
  // Three requests in order: the first acknowledgement, the GET for the file, and the second
  // acknowledgement.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].method + " " + requests[1].path, "GET /banner.gif");
  EXPECT_EQ(requests[1].Header("User-Agent").rfind("Tolvane/2.0.5 (", 0), 0u);
  const std::string digest = DigestOfString(content);
  // The BC block reports item 12 with the content's digest from its 25th character on, followed by
  // ",0,0".
  EXPECT_NE(requests[2].data.find("<BC>\n<VER>1</VER>\n12," + digest.substr(24) + ",0,0\n</BC>\n"),
            std::string::npos)
      << requests[2].data;
  EXPECT_TRUE(WaitUntil(
      [&dataFile] { return GetFileAttributesA(dataFile.c_str()) == INVALID_FILE_ATTRIBUTES; }));
  Quit();
  // With the item removed, no content entry remains in the profile.
  EXPECT_EQ(NumberSetting("BNCount"), 0);
}

// Signals counted in an earlier run go out as soon as the client is online, here at once.
TEST_F(ClientAcknowledgementTest, SendsTheOwedAcknowledgementOnStart) {
  // A count of 2 owed from an earlier run goes out as icallcount=3 without any call being placed.
  // FromISDN is set to the number Query expects.
  ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter", 2));
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "FromISDN", "0731608245"));
  Start();
  ASSERT_TRUE(service.WaitForRequests(kAcknowledgementPath, 1, kWaitMs));
  EXPECT_EQ(service.Requests().front().query, Query(3));
  EXPECT_TRUE(WaitUntil([] { return NumberSetting("AcknowledgeCounter") == 0; }));
  Quit();
}

// 64 KiB of bytes made from a fixed formula, so every run sends the same data.
std::string BinaryGarbage() {
  std::string bytes;
  for (int i = 0; i < 65536; ++i) bytes += static_cast<char>((i * 7919) & 0xff);
  return bytes;
}

struct Failure {
  const char* name;
  Reply reply;
};

// The six ways the exchange can fail: a cut-off answer, HTTP 500, no answer at all, a body that
// never ends, 3 << 20 = 3,145,728 bytes without a line feed, and binary data.
const Failure kFailures[] = {
    {"AnswerBreaksOff",
     {Reply::kRespond, 200,
      "<VELTRIX-DOCUMENT/>\n<MSNCONFIG>\n<VERSION>99</VERSION>\n<EVENT>\n<ID>1</ID>\n"}},
    {"ServerError", {Reply::kRespond, 500, "<VELTRIX-DOCUMENT/>\n"}},
    {"ServerNeverAnswers", {Reply::kSilent, 200, ""}},
    {"BodyNeverEnds", {Reply::kEndless, 200, ""}},
    {"MegabytesWithoutLineFeed", {Reply::kRespond, 200, std::string(3 << 20, 'x')}},
    {"BinaryGarbage", {Reply::kRespond, 200, BinaryGarbage()}},
};

// Reuses the base fixture's SetUp and TearDown for each failure row.
class ClientAcknowledgementFailureTest : public ClientAcknowledgementTest,
                                         public testing::WithParamInterface<Failure> {};

// Each failure leaves the stored settings as they were and stores the raised count at once; the
// next acknowledgement reports it.
TEST_P(ClientAcknowledgementFailureTest, LeavesTheSettingsAndCountsTheSignal) {
  // A standing reply answers every acknowledgement request alike until it is replaced.
  service.SetStandingReply(kAcknowledgementPath, GetParam().reply);
  Start();
  Signal();
  ASSERT_TRUE(WaitUntil([] { return NumberSetting("AcknowledgeCounter") == 1; }));
  EXPECT_EQ(Setting("MSNListVersion"), "3");
  EXPECT_EQ(StoredEntry(), kStoredEntry);

  service.SetStandingReply(kAcknowledgementPath, {Reply::kRespond, 200, kAcceptingAnswer});
  Signal();
  ASSERT_TRUE(WaitUntil([] { return NumberSetting("AcknowledgeCounter") == 0; }));
  // The failed signal and the new one together give icallcount=2.
  EXPECT_EQ(service.Requests().back().query, Query(2));
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Failures, ClientAcknowledgementFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientAcknowledgementTest, RefusedConnectionsAddUp) {
  std::string closedAddress;
  {
    // This service goes out of scope before the client starts, and the test relies on nothing
    // answering at its address afterwards.
    SimulatedService gone;
    ASSERT_TRUE(gone.Open());
    closedAddress = gone.Address();
  }
  // Replaces the address SetUp set, so every acknowledgement from this client fails to connect.
  SetEnvironmentVariableA(kServiceHostVariable, closedAddress.c_str());
  Start();
  Signal();
  ASSERT_TRUE(WaitUntil([] { return NumberSetting("AcknowledgeCounter") == 1; }));
  Signal();
  ASSERT_TRUE(WaitUntil([] { return NumberSetting("AcknowledgeCounter") == 2; }));
  Quit();
  // The count survives exit, and the list version stays as SetUp wrote it.
  EXPECT_EQ(NumberSetting("AcknowledgeCounter"), 2);
  EXPECT_EQ(Setting("MSNListVersion"), "3");
}

}  // namespace
