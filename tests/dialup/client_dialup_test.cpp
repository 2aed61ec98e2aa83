// The real Tolvane.exe dialling on a service signal: the ISDN line and the service run in this
// process, the dial-up networking stand-in beside the client is steered through its control
// file, and what counts is what they recorded and what the client wrote into its log.
#include <windows.h>

#include <shlwapi.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialup/keepalive_cycle.h"
#include "service/request_worker.h"
#include "service/service_hosts.h"
#include "sim/isdn_line/isdn_line.h"
#include "sim/service/simulated_service.h"
#include "tests/app/client_process.h"

namespace {

// Upper bound for every wait on the child process, the line, the service and the log files.
constexpr DWORD kWaitMs = 30000;
constexpr char kSignalListKey[] = "Software\\Sarnova\\Tolvane\\Settings\\MSNs";
constexpr char kServiceNumber[] = "0731608245";
constexpr char kCalledNumber[] = "4711";
// Pattern and sender are both the service's number, so the call placed from kServiceNumber matches
// this entry, which carries GoOnline with the argument x.
constexpr char kGoOnlineEntry[] = "0731608245<0731608245<GoOnline<x<";
// Written as CryptedPW and expected verbatim as the password value in the keepalive query.
constexpr char kPassword[] = "0123456789abcdef0123456789abcdef";
// Short keepalive period handed to the client, so two keepalives fit well inside kWaitMs.
constexpr int kShortPeriodSeconds = 2;

std::string TempFile(const char* prefix) {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, prefix, 0, path);
  return path;
}

// A missing or unreadable file yields an empty string, which the polling helpers treat as not yet
// there.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Checks before each 100 ms sleep, so a condition that already holds returns at once; the deadline
// is tested only after sleeping.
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
    // The client's log lies next to its executable, named after it with the last four characters
    // replaced. It is deleted so that a log from an earlier run cannot satisfy the waits.
    clientLog = ClientPath().substr(0, ClientPath().size() - 4) + "_log.txt";
    DeleteFileA(clientLog.c_str());
  }

  // The variables are cleared in this process because the next test's client inherits this
  // process's environment.
  void TearDown() override {
    EndClient(client);
    for (const char* name :
         {"TOLVANE_ISDN_LINE", "TOLVANE_RAS_SIM", "TOLVANE_RAS_LOG", kServiceHostVariable,
          kServiceTimeoutVariable, kKeepalivePeriodVariable}) {
      SetEnvironmentVariableA(name, nullptr);
    }
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    DeleteFileA(control.c_str());
    DeleteFileA(rasLog.c_str());
  }

  // Appended lines reach the stand-in at its next call.
  void Sim(const std::string& line) { std::ofstream(control, std::ios::app) << line << "\n"; }

  // The client must open its window and listen on the line before the call from the service number
  // is placed, and WaitForReject must report 2 for that call.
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

  // Both helpers reread the whole file on each poll, so they succeed once the text appears
  // anywhere in it.
  bool RasLogHas(const std::string& text) {
    return WaitUntil([&] { return Contains(ReadFile(rasLog), text); }, kWaitMs);
  }
  bool ClientLogHas(const std::string& text) {
    return WaitUntil([&] { return Contains(ReadFile(clientLog), text); }, kWaitMs);
  }

  // The client talks to the simulated service, with keepalives every few seconds.
  void UseService() {
    // These settings and variables must be in place before StartAndSignal, because the client is
    // started with them.
    ASSERT_TRUE(service.Open());
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "CryptedPW", kPassword));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, "MSNListVersion", "3"));
    SetEnvironmentVariableA(kServiceHostVariable, service.Address().c_str());
    SetEnvironmentVariableA(kServiceTimeoutVariable, "2000");
    SetEnvironmentVariableA(kKeepalivePeriodVariable, std::to_string(kShortPeriodSeconds).c_str());
  }

  // Closing the main window must end the client process within kWaitMs.
  void Quit() {
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(client.process.Get(), kWaitMs), WAIT_OBJECT_0);
  }

  // control and rasLog are created anew for each test, since gtest builds one fixture object per
  // test.
  IsdnLine line{1};
  SimulatedService service;
  Client client;
  HWND window = nullptr;
  std::string control = TempFile("ras");
  std::string rasLog = TempFile("rlg");
  std::string clientLog;
};

TEST_F(ClientDialUpTest, GoOnlineDialsTheEntryAndQuitHangsUpOnlyTheOwnConnection) {
  UseService();
  Sim("entry Provider dial_ms=200");
  Sim("hangup_polls 2");
  StartAndSignal();
  ASSERT_TRUE(RasLogHas("dial Provider user=anna result=0"));
  ASSERT_TRUE(ClientLogHas("Online-Verbindung besteht"));
  // The signal waited for the connection and goes out once, counted once.
  ASSERT_TRUE(service.WaitForRequests(kAcknowledgementPath, 1, kWaitMs));
  // The stored acknowledgement counter must fall back to 0 once the acknowledgement has gone out.
  ASSERT_TRUE(WaitUntil(
      [] {
        auto counter = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter");
        return counter && counter->Number() == 0;
      },
      kWaitMs));
  // The user opens a connection of his own meanwhile.
  Sim("user Arbeit");

  // The user's connection exists when quitting, so the hang-up on quit has two connections to
  // choose from and must take only the client's own.
  Quit();
  const std::string log = ReadFile(clientLog);
  const size_t dialled = log.find("Einwahl wurde ausgelöst (Provider)");
  ASSERT_NE(dialled, std::string::npos) << log;
  // The dial line must come before the online line in the log.
  EXPECT_LT(dialled, log.find("Online-Verbindung besteht"));
  const std::string ras = ReadFile(rasLog);
  EXPECT_TRUE(Contains(ras, "hangup Provider")) << ras;
  EXPECT_FALSE(Contains(ras, "hangup Arbeit")) << ras;
  std::vector<std::string> acknowledgements;
  for (const auto& request : service.Requests()) {
    if (request.path == kAcknowledgementPath) acknowledgements.push_back(request.query);
  }
  ASSERT_EQ(acknowledgements.size(), 1u);
  // Exactly one acknowledgement carrying icallcount 2, and the counter afterwards 0.
  EXPECT_EQ(SimulatedService::FormValue(acknowledgements[0], "icallcount"), "2");
  const auto counter = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "AcknowledgeCounter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Number(), 0u);
}

TEST_F(ClientDialUpTest, DialErrorIsLoggedWithItsGermanText) {
  // handle=0 makes the dial fail with error 678 without leaving a connection handle.
  Sim("entry Provider result=678 handle=0");
  StartAndSignal();
  ASSERT_TRUE(RasLogHas("dial Provider user=anna result=678"));
  ASSERT_TRUE(ClientLogHas("Fehler bei Verbindung"));
  EXPECT_TRUE(
      Contains(ReadFile(clientLog), "Status -1 \"Fehler \", Fehler 678 \"Keine Antwort.\" "));
  Quit();
}

// Keeps only the keepalive requests, in the order the service received them.
std::vector<SimulatedService::Request> Keepalives(const SimulatedService& service) {
  std::vector<SimulatedService::Request> found;
  for (auto& request : service.Requests()) {
    if (request.path == kKeepalivePath) found.push_back(request);
  }
  return found;
}

// Positions of the lines in the log, in the order given; npos for a line that is missing.
std::vector<size_t> Positions(const std::string& log, const std::vector<std::string>& lines) {
  std::vector<size_t> found;
  for (const std::string& line : lines) found.push_back(log.find(line));
  return found;
}

TEST_F(ClientDialUpTest, KeepalivesRunWhileOnlineAndTheServicesGoOfflineHangsUp) {
  // Scripted answers are used in order: the first keepalive is told to stay online, the second to
  // go offline, which must hang up the dialled connection.
  const std::string stayOnline =
      "<VELTRIX-DOCUMENT>\n<ACKEVENT>\n<SIGNAL>\n<NAME>StayOnline</NAME>\n</SIGNAL>\n";
  const std::string goOffline =
      "<VELTRIX-DOCUMENT>\n<ACKEVENT>\n<SIGNAL>\n<NAME>GoOffline</NAME>\n</SIGNAL>\n";
  UseService();
  service.Script(kKeepalivePath, {SimulatedService::Reply::kRespond, 200, stayOnline});
  service.Script(kKeepalivePath, {SimulatedService::Reply::kRespond, 200, goOffline});
  Sim("entry Provider dial_ms=200");
  StartAndSignal();
  ASSERT_TRUE(RasLogHas("dial Provider user=anna result=0"));
  ASSERT_TRUE(service.WaitForRequests(kKeepalivePath, 2, kWaitMs));
  ASSERT_TRUE(RasLogHas("hangup Provider"));
  ASSERT_TRUE(ClientLogHas("keine Verbindung besteht"));

  const auto keepalives = Keepalives(service);
  ASSERT_GE(keepalives.size(), 2u);
  EXPECT_EQ(keepalives[0].method, "GET");
  // The signal still waits for its acknowledgement, which went out a moment before.
  EXPECT_EQ(keepalives[0].query,
            std::string("login=testuser&seqnr=0&fromisdn=0731608245&version=FR205"
                        "&msnlistversion=3&password=") +
                kPassword + "&icallcount=2&type=4&fktype=0");
  // seqnr counts the answered keepalives, so the second carries 1, and its type has changed from 4
  // to 5 after the first report.
  EXPECT_EQ(SimulatedService::FormValue(keepalives[1].query, "seqnr"), "1");
  EXPECT_EQ(SimulatedService::FormValue(keepalives[1].query, "type"), "5");
  EXPECT_EQ(SimulatedService::FormValue(keepalives[1].query, "fktype"), "0");
  // More than the period lies between two keepalives, and far less than the regular 30 s.
  const auto gap = keepalives[1].received - keepalives[0].received;
  EXPECT_GE(gap, std::chrono::milliseconds(kShortPeriodSeconds * 1000 - 100));
  EXPECT_LT(gap, std::chrono::seconds(kKeepalivePeriodSeconds / 2));

  const std::string log = ReadFile(clientLog);
  // Each line must be present and after the one before it, from the dial through the service's
  // hang-up request to the end of the connection.
  const std::vector<size_t> order =
      Positions(log, {"Einwahl wurde ausgelöst (Provider)", "Online-Verbindung besteht",
                      "Server verlangt Trennung der Leitung", "Auflegen (TW) wurde ausgelöst",
                      "keine Verbindung besteht"});
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_NE(order[i], std::string::npos) << "line " << i << " missing in\n" << log;
    if (i > 0) {
      EXPECT_LT(order[i - 1], order[i]) << "line " << i << " out of order in\n" << log;
    }
  }
  Quit();
  // After the go-offline answer no further keepalive is sent, not even while the client shuts
  // down.
  EXPECT_EQ(Keepalives(service).size(), 2u) << "no keepalive after the hang-up";
}

}  // namespace
