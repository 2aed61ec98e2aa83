// The binding, its thread and the stand-in capi2032.dll against the simulated line, in-process.
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "isdn/call_notice.h"
#include "isdn/capi_binding.h"
#include "isdn/capi_message.h"
#include "sim/isdn_line/isdn_line.h"

namespace {

// The binding posts each call notice to the test thread under this message id, and lParam carries
// a heap CallNotice that the receiver deletes, as SetUp and WaitForNotice do.
constexpr UINT kWmIsdnCall = WM_USER + 100;
constexpr unsigned kDeadlineMs = 10000;
// Expected user texts for load failures, compared verbatim with what Record collected.
const char kNotInstalledText[] =
    "Die DLL CAPI2032.DLL meldet, daß CAPI 2.0 nicht installiert ist. Bitte installieren Sie "
    "(ggf. erneut) CAPI 2.0 Treiber für Ihre ISDN-Karte/-Modem.";
const char kMissingText[] =
    "Die benötigte DLL CAPI2032.DLL konnte nicht gefunden werden. Bitte installieren Sie CAPI "
    "2.0 Treiber für Ihre ISDN-Karte/-Modem";

// Every text the binding reports through Record, in order; SetUp and some cases clear it so a test
// sees only its own texts.
std::vector<std::string> shown;
void Record(const char* text) {
  shown.push_back(text);
}

// Copies both numbers out of the posted block so the block can be deleted at once.
struct Notice {
  std::string calling;
  std::string called;
};

// Matches a put by the command byte at offset 4 and the subcommand byte at offset 5; anything
// shorter than 12 bytes never matches.
bool IsPut(const IsdnLine::Put& p, uint8_t command, uint8_t sub) {
  return p.message.size() >= 12 && p.message[4] == command && p.message[5] == sub;
}

// Keeps the line's recording order, so index 0 is the earliest put of that kind.
std::vector<IsdnLine::Bytes> PutsOf(const IsdnLine& line, uint8_t command, uint8_t sub) {
  std::vector<IsdnLine::Bytes> found;
  for (const auto& p : line.Puts()) {
    if (IsPut(p, command, sub)) found.push_back(p.message);
  }
  return found;
}

// Everything up to and including the last backslash of the executable path; with no backslash,
// rfind gives npos, npos + 1 wraps to 0, and the result is empty.
std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.rfind('\\') + 1);
}

class CapiEndToEndTest : public ::testing::Test {
 protected:
  // Resets what a previous test may have left behind: collected texts, stale notices and the
  // variables that make the library fail.
  void SetUp() override {
    shown.clear();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread needs a queue for posts
    // Stale notices are deleted so their blocks neither leak nor show up as this test's first
    // notice.
    while (PeekMessageA(&msg, nullptr, kWmIsdnCall, kWmIsdnCall, PM_REMOVE)) {
      delete reinterpret_cast<CallNotice*>(msg.lParam);
    }
    SetEnvironmentVariableA("TOLVANE_CAPI_NOT_INSTALLED", nullptr);
    SetEnvironmentVariableA("TOLVANE_CAPI_STUCK_RELEASE", nullptr);
    SetEnvironmentVariableA("TOLVANE_CAPI_WAIT_FAILS", nullptr);
  }

  // A line with `controllers` and a loaded binding that posts to this thread.
  std::unique_ptr<CCapiBinding> Connect(IsdnLine& line) {
    EXPECT_TRUE(line.Open());
    // The library finds the simulated line through this variable, so it must be set before Start
    // registers.
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
    auto binding = std::make_unique<CCapiBinding>("capi2032.dll", Record);
    // Notices go to this thread's id, and only WaitForNotice pumps them.
    binding->SetNotifyTarget(GetCurrentThreadId(), kWmIsdnCall);
    return binding;
  }

  // Runs this thread's message loop until a call notice arrives or the deadline passes.
  std::optional<Notice> WaitForNotice() {
    // The deadline is unsigned and compared through a signed difference, so it survives a
    // tick-count wrap: end 5 and now 0xFFFFFFF0 give end - now = 21, which is still positive.
    const DWORD end = GetTickCount() + kDeadlineMs;
    for (;;) {
      MSG msg;
      // Other messages are dispatched, not dropped; only the first notice is returned, and later
      // ones stay queued for the next call.
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != kWmIsdnCall) {
          DispatchMessageA(&msg);
          continue;
        }
        auto* block = reinterpret_cast<CallNotice*>(msg.lParam);
        Notice notice{block->calling, block->called};
        delete block;
        return notice;
      }
      const DWORD now = GetTickCount();
      if (static_cast<LONG>(end - now) <= 0) return std::nullopt;
      // Sleeps until something is posted or the rest of the deadline passes, then the loop checks
      // the queue and the deadline again.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLPOSTMESSAGE);
    }
  }
};

// With 0 controllers no LISTEN_REQ is expected and the CONNECT_RESP must be the very first put.
TEST_F(CapiEndToEndTest, ListensOnEveryControllerBeforeAnythingElse) {
  for (uint16_t controllers : {0, 3}) {
    IsdnLine line(controllers);
    auto binding = Connect(line);
    EXPECT_EQ(binding->ControllerCount(), controllers);
    binding->Start();
    EXPECT_EQ(binding->State(), CapiState::Running);
    ASSERT_TRUE(line.WaitForApplication(kDeadlineMs));
    const uint16_t appId = static_cast<uint16_t>(binding->ApplicationId());
    // With 3 controllers this waits for three puts; with 0 the predicate holds at once.
    ASSERT_TRUE(line.WaitForPuts([&](const auto& puts) { return puts.size() >= controllers; },
                                 kDeadlineMs));
    // A call proves the thread reached its wait; nothing may have been put before the listens.
    line.PlaceCall("0301234", "4711");
    ASSERT_TRUE(WaitForNotice());
    const auto puts = line.Puts();
    // For 3 controllers, puts[0..2] must be LISTEN_REQs for controllers 1, 2 and 3, and puts[3]
    // the answer to the call.
    ASSERT_GE(puts.size(), controllers + 1u);
    for (uint32_t c = 1; c <= controllers; ++c) {
      EXPECT_EQ(puts[c - 1].message, capi::BuildListenReq(appId, c)) << c;
    }
    EXPECT_TRUE(IsPut(puts[controllers], capi::kConnect, capi::kResp));
    binding->Stop();
    EXPECT_EQ(binding->State(), CapiState::Idle);
  }
}

// The caller is in the sender list and the called number passes the 4711 filter, so the reject
// value 2 is expected; callers outside the list get 1 in the other tests.
TEST_F(CapiEndToEndTest, RejectsACallFromASenderWithCause2AndReportsIt) {
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->SetSenders({"999", "0731608245"});
  binding->SetCalledNumberFilter(true, "4711");
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  const uint32_t plci = line.PlaceCall("0731608245", "0731554711");
  ASSERT_NE(plci, 0u);
  auto notice = WaitForNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->calling, "0731608245");
  EXPECT_EQ(notice->called, "0731554711");
  // The notice is posted and the reject sent for the same call; WaitForReject returns the reject
  // value the line saw.
  EXPECT_EQ(line.WaitForReject(plci, kDeadlineMs), 2);
  // The exchange clears the rejected call; its DISCONNECT_IND is answered for the same PLCI.
  ASSERT_TRUE(line.WaitForPuts(
      [&](const auto& puts) {
        for (const auto& p : puts) {
          if (IsPut(p, capi::kDisconnect, capi::kResp)) return true;
        }
        return false;
      },
      kDeadlineMs));
  // Exactly one DISCONNECT_RESP, 12 bytes long, whose dword at offset 8 is the PLCI of the
  // rejected call.
  const auto responses = PutsOf(line, capi::kDisconnect, capi::kResp);
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].size(), 12u);
  EXPECT_EQ(capi::ReadDword(responses[0], 8), plci);
}

TEST_F(CapiEndToEndTest, IgnoresOtherCallersAndDropsFilterMisses) {
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->SetSenders({"0731608245"});
  binding->SetCalledNumberFilter(true, "4711");
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  // A listed caller whose called number misses the filter is rejected with 1 and reported to
  // nobody.
  const uint32_t missed = line.PlaceCall("0731608245", "0731554712");
  EXPECT_EQ(line.WaitForReject(missed, kDeadlineMs), 1);
  // An unlisted caller is also rejected with 1 but still reported.
  const uint32_t other = line.PlaceCall("0301234", "4711");
  EXPECT_EQ(line.WaitForReject(other, kDeadlineMs), 1);
  // The filter miss was never posted: the first notice is the second call's.
  auto notice = WaitForNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->calling, "0301234");
}

TEST_F(CapiEndToEndTest, SendsARefusedConnectRespAgain) {
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  // The line refuses the next two CONNECT_RESPs, so the third attempt is the one it accepts.
  line.RefuseConnectResps(2);
  const uint32_t plci = line.PlaceCall("0301234", "4711");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(line.WaitForReject(plci, kDeadlineMs), 1);
  const auto attempts = PutsOf(line, capi::kConnect, capi::kResp);
  // Three attempts in all, and the retry resends the very same bytes.
  ASSERT_EQ(attempts.size(), 3u);
  EXPECT_EQ(attempts[0], attempts[2]);
  const auto puts = line.Puts();
  int refused = 0;
  // Only the two refused puts carry a nonzero result.
  for (const auto& p : puts) refused += p.result != 0;
  EXPECT_EQ(refused, 2);
}

// Six attempts with pauses of 250 to 1250 ms, then 1500 ms more before the next message; the
// call is still reported. The pauses are checked from below only.
TEST_F(CapiEndToEndTest, GivesUpARefusedConnectRespAfterSixAttempts) {
  using std::chrono::milliseconds;
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  // Six refusals exhaust the retries; the second call is placed at once and waits behind them.
  line.RefuseConnectResps(6);
  const uint32_t refused = line.PlaceCall("0301234", "4711");
  const uint32_t next = line.PlaceCall("0301235", "4711");
  EXPECT_EQ(line.WaitForReject(next, kDeadlineMs), 1);
  // A zero wait returns -1 when the line recorded no accepted reject for that PLCI.
  EXPECT_EQ(line.WaitForReject(refused, 0), -1) << "a seventh attempt would have been accepted";

  std::vector<IsdnLine::Put> attempts;
  for (const auto& p : line.Puts()) {
    if (IsPut(p, capi::kConnect, capi::kResp)) attempts.push_back(p);
  }
  ASSERT_EQ(attempts.size(), 7u);
  // Minimum gaps, each checked with 20 ms slack: attempts 1 and 2 must be at least 230 ms apart;
  // the last entry is the gap between the sixth attempt and the answer to the next call.
  const int pausesMs[] = {250, 500, 750, 1000, 1250, 1500};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(capi::ReadDword(attempts[i].message, 8), refused);
    EXPECT_GE(attempts[i + 1].at - attempts[i].at, milliseconds(pausesMs[i] - 20)) << i;
  }
  EXPECT_EQ(capi::ReadDword(attempts[6].message, 8), next);

  auto first = WaitForNotice();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->calling, "0301234");
  auto second = WaitForNotice();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->calling, "0301235");
}

TEST_F(CapiEndToEndTest, AnswersIndicationsAndSurvivesMalformedCalls) {
  IsdnLine line(1);
  auto binding = Connect(line);
  // An empty sender matches no caller, not even one without a number.
  binding->SetSenders({"", "0731608245"});
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  // A manufacturer indication must get no answer at all (checked below).
  line.SendToApplication(IsdnLine::Indication(capi::kManufacturer, 0x10, 1, {1, 2, 3, 4}));
  // The facility indication's selector 3 must be echoed in a 16-byte response.
  line.SendToApplication(IsdnLine::Indication(capi::kFacility, 0x11, 0x101, {3, 0, 0}));
  // DATA_B3 extras: data pointer, length 2, handle 0x1234, flags, then the data; the response must
  // carry the handle at offset 12.
  line.SendToApplication(IsdnLine::Indication(capi::kDataB3, 0x12, 0x10101,
                                              {0, 0, 0, 0, 2, 0, 0x34, 0x12, 0, 0, 'h', 'i'}));
  // Called party number claims 200 octets in a message that ends long before.
  line.SendToApplication(IsdnLine::Indication(capi::kConnect, 0x13, 0x201, {0x10, 0, 200, 0x81}));
  // Both numbers empty structures.
  line.SendToApplication(IsdnLine::Indication(capi::kConnect, 0x14, 0x301, {0x10, 0, 0, 0}));
  const uint32_t plci = line.PlaceCall("0731608245", "4711");

  // Only one of the two malformed calls arrives as a notice with empty numbers before the real
  // call's notice, and the empty sender did not give the numberless caller a reject of 2.
  auto first = WaitForNotice();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->calling, "");
  EXPECT_EQ(first->called, "");
  auto second = WaitForNotice();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->calling, "0731608245");
  EXPECT_EQ(line.WaitForReject(plci, kDeadlineMs), 2);

  EXPECT_TRUE(PutsOf(line, capi::kManufacturer, capi::kResp).empty());
  const auto facility = PutsOf(line, capi::kFacility, capi::kResp);
  ASSERT_EQ(facility.size(), 1u);
  EXPECT_EQ(facility[0],
            (IsdnLine::Bytes{16, 0, 1, 0, 0x80, 0x83, 0x11, 0, 1, 1, 0, 0, 3, 0, 0, 0}));
  const auto data = PutsOf(line, capi::kDataB3, capi::kResp);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(capi::ReadWord(data[0], 12), 0x1234);
  // Both malformed calls are still rejected with 1, so parsing them did not stop the thread.
  EXPECT_EQ(line.WaitForReject(0x201, kDeadlineMs), 1);
  EXPECT_EQ(line.WaitForReject(0x301, kDeadlineMs), 1);
}

TEST_F(CapiEndToEndTest, StopReleasesAndStartRegistersAfresh) {
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->SetSenders({"0731608245"});
  binding->SetCalledNumberFilter(true, "4711");
  binding->Start();
  binding->Start();  // already running: no second registration or thread
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
  const DWORD firstId = binding->ApplicationId();
  EXPECT_EQ(line.WaitForReject(line.PlaceCall("0731608245", "4711"), kDeadlineMs), 2);
  // The second Start put no second LISTEN_REQ.
  EXPECT_EQ(PutsOf(line, capi::kListen, capi::kReq).size(), 1u);

  binding->Stop();
  EXPECT_EQ(binding->State(), CapiState::Idle);
  EXPECT_FALSE(binding->IsRegistered());

  // Fresh sender list; the filter that is switched off no longer applies.
  binding->SetSenders({"0301234"});
  binding->SetCalledNumberFilter(false, "9999");
  binding->Start();
  EXPECT_EQ(binding->State(), CapiState::Running);
  // Each registration gets a new application id.
  EXPECT_NE(binding->ApplicationId(), firstId);
  // The new thread's LISTEN_REQ makes two in the whole recording.
  ASSERT_TRUE(line.WaitForPuts(
      [](const auto& puts) {
        int listens = 0;
        for (const auto& p : puts) listens += IsPut(p, capi::kListen, capi::kReq);
        return listens == 2;
      },
      kDeadlineMs));
  // The new list applies: the new sender gets 2, and the old one now gets 1.
  EXPECT_EQ(line.WaitForReject(line.PlaceCall("0301234", "4711"), kDeadlineMs), 2);
  EXPECT_EQ(line.WaitForReject(line.PlaceCall("0731608245", "4711"), kDeadlineMs), 1);
  binding->Stop();
  EXPECT_EQ(binding->State(), CapiState::Idle);
}

// CAPI refusing at Start (not installed, or registration failing) tells nobody and starts no
// thread; the next Start tries again.
TEST_F(CapiEndToEndTest, RefusedRegistrationAtStartIsSilentAndTriedAgain) {
  struct Case {
    const char* variable;
    const char* value;
  };
  // The first case makes the library report CAPI as not installed; the second points registration
  // at a line that does not exist.
  const Case cases[] = {{"TOLVANE_CAPI_NOT_INSTALLED", "1"}, {"TOLVANE_ISDN_LINE", "nowhere"}};
  for (const auto& c : cases) {
    IsdnLine line(1);
    auto binding = Connect(line);
    // Drops texts from construction, so the check below covers only what the two Start calls
    // report.
    shown.clear();
    SetEnvironmentVariableA(c.variable, c.value);
    // The failing Start returns a nonzero code and leaves the binding idle and unregistered.
    EXPECT_NE(binding->Start(), 0u) << c.variable;
    EXPECT_EQ(binding->State(), CapiState::Idle) << c.variable;
    EXPECT_FALSE(binding->IsRegistered()) << c.variable;
    // Restoring both variables makes the same binding's next Start succeed.
    SetEnvironmentVariableA("TOLVANE_CAPI_NOT_INSTALLED", nullptr);
    SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
    EXPECT_EQ(binding->Start(), 0u) << c.variable;
    EXPECT_EQ(binding->State(), CapiState::Running) << c.variable;
    EXPECT_TRUE(line.WaitForListen(1, kDeadlineMs)) << c.variable;
    EXPECT_TRUE(shown.empty()) << c.variable;
    binding->Stop();
  }
}

// A thread that ended on its own while the application stayed registered is replaced at the
// next Start, which listens again.
TEST_F(CapiEndToEndTest, StartReplacesAThreadThatEndedOnItsOwn) {
  IsdnLine line(1);
  auto binding = Connect(line);
  // The library fails the first wait and removes this variable itself, which the loop uses as its
  // sign that the thread has ended.
  SetEnvironmentVariableA("TOLVANE_CAPI_WAIT_FAILS", "1");
  binding->Start();
  const DWORD appId = binding->ApplicationId();
  // The first wait fails and ends the thread; Start does nothing until it has ended.
  const DWORD end = GetTickCount() + kDeadlineMs;
  // Polls every 20 ms and calls Start only once the variable is gone, until a second LISTEN_REQ
  // appears or the deadline passes.
  while (PutsOf(line, capi::kListen, capi::kReq).size() < 2 &&
         static_cast<LONG>(end - GetTickCount()) > 0) {
    Sleep(20);
    if (!GetEnvironmentVariableA("TOLVANE_CAPI_WAIT_FAILS", nullptr, 0)) binding->Start();
  }
  EXPECT_EQ(PutsOf(line, capi::kListen, capi::kReq).size(), 2u);
  // The replacement thread reuses the existing registration rather than registering anew.
  EXPECT_EQ(binding->ApplicationId(), appId) << "still the same registration";
  EXPECT_EQ(line.WaitForReject(line.PlaceCall("0301234", "4711"), kDeadlineMs), 1);
  binding->Stop();
  EXPECT_EQ(binding->State(), CapiState::Idle);
}

// A driver whose release does not wake the thread: Stop gives up after its bounded wait, keeps
// the thread, and a later Start registers again without a second thread.
TEST_F(CapiEndToEndTest, KeepsAThreadThatDoesNotEndAndStartsNoSecond) {
  IsdnLine line(1);
  {
    auto binding = Connect(line);
    binding->Start();
    ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));
    // From here on, a release does not wake the waiting thread.
    SetEnvironmentVariableA("TOLVANE_CAPI_STUCK_RELEASE", "1");
    binding->Stop();
    // Stop waited its bounded time and returned with the thread still alive, but the application
    // released.
    EXPECT_EQ(binding->State(), CapiState::Lingering);
    EXPECT_FALSE(binding->IsRegistered());
    const DWORD firstId = binding->ApplicationId();
    // Registers anew, but keeps the lingering thread and starts no second one.
    binding->Start();
    EXPECT_TRUE(binding->IsRegistered());
    EXPECT_NE(binding->ApplicationId(), firstId);
    ASSERT_TRUE(line.WaitForApplication(kDeadlineMs));
    // The binding goes while its thread still waits inside the library; that must not crash.
  }
  // Only the first thread ever listened, so the new registration put no LISTEN_REQ.
  EXPECT_EQ(PutsOf(line, capi::kListen, capi::kReq).size(), 1u);
}

TEST_F(CapiEndToEndTest, LoadErrorsTellTheUserOnceAndDisableTheBinding) {
  struct Case {
    std::string library;
    bool notInstalled;
    std::vector<std::string> texts;
    int error;
  };
  // Each case gives the library to load, whether to set the not-installed variable, the exact
  // texts expected, and the load error.
  const Case cases[] = {
      {"no_such_capi.dll", false, {kMissingText}, 103},
      {ExeFolder() + "capi_variants\\no_serial\\capi2032.dll",
       false,
       {"GPA(GET_SERIAL_NUMBER) ergab NULL!", kNotInstalledText},
       102},
      {ExeFolder() + "capi_variants\\no_installed\\capi2032.dll",
       false,
       {"GPA(INSTALLED) ergab NULL!", kNotInstalledText},
       102},
      {"capi2032.dll", true, {kNotInstalledText}, 102},
  };
  IsdnLine line(1);
  ASSERT_TRUE(line.Open());
  SetEnvironmentVariableA("TOLVANE_ISDN_LINE", line.Address().c_str());
  for (const auto& c : cases) {
    shown.clear();
    // A null value removes the variable, so only the last case sets it.
    SetEnvironmentVariableA("TOLVANE_CAPI_NOT_INSTALLED", c.notInstalled ? "1" : nullptr);
    // The constructor loads the library and reports any failure at once.
    CCapiBinding binding(c.library.c_str(), Record);
    EXPECT_EQ(shown, c.texts) << c.library;
    EXPECT_EQ(binding.LoadError(), c.error) << c.library;
    EXPECT_EQ(binding.State(), CapiState::Unavailable);
    // Start returns the load error without touching the line.
    EXPECT_EQ(binding.Start(), static_cast<DWORD>(c.error));
    binding.Stop();
    EXPECT_EQ(binding.State(), CapiState::Unavailable);
    // Start and Stop add no texts; the user is told only at construction.
    EXPECT_EQ(shown.size(), c.texts.size()) << "later calls stay silent";
  }
  // A zero wait checks that no application ever registered with the line.
  EXPECT_FALSE(line.WaitForApplication(0)) << "no binding registered";
}

// What a demo does: the console front places the call and prints the reject it saw.
TEST_F(CapiEndToEndTest, ConsoleCallPrintsTheReject) {
  IsdnLine line(1);
  auto binding = Connect(line);
  binding->SetSenders({"0731608245"});
  binding->Start();
  ASSERT_TRUE(line.WaitForListen(1, kDeadlineMs));

  // Inheritable handles let the child write its stdout and stderr into the pipe.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  // The read end stays private; otherwise the child would hold a copy of it.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::string command = "\"" + ExeFolder() + "tolvane-line.exe\" call --line " + line.Address() +
                        " --from 0731608245 --to 4711";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  // Closing the parent's copy of the write end lets ReadFile end once the child exits; with it
  // left open, the read loop would never finish.
  CloseHandle(writeEnd);
  ASSERT_TRUE(started);
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    output.append(buffer, got);
  }
  CloseHandle(readEnd);
  // A child that hangs is killed, so the test still ends.
  if (WaitForSingleObject(process.hProcess, kDeadlineMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  // Starts at 1, so a failed query reads as failure.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // The child printed the reject value 2 it saw for the listed caller.
  EXPECT_EQ(output.substr(0, 8), "REJECT 2");
  EXPECT_EQ(exitCode, 0u);
  auto notice = WaitForNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->called, "4711");
}

// The real message box: found, read and closed from a second thread.
TEST_F(CapiEndToEndTest, MissingLibraryShowsOneMessageBox) {
  std::atomic<bool> done{false};
  std::atomic<int> boxes{0};
  std::string text;
  std::thread watcher([&] {
    HWND last = nullptr;
    while (!done) {
      // #32770 is the standard dialog window class; the title filters for the binding's box.
      HWND box = FindWindowA("#32770", "Tolvane");
      if (box && box != last) {
        last = box;
        ++boxes;
        char buffer[512] = {};
        // Reads the text of the control with id 0xFFFF in the found box.
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        // Pressing OK closes the box so the blocked binding constructor can return.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      Sleep(20);
    }
  });
  {
    // With no callback, the binding shows the load error in a message box itself.
    CCapiBinding binding("no_such_capi.dll", nullptr);
    binding.Start();
    binding.Stop();
    EXPECT_EQ(binding.LoadError(), 103);
  }
  done = true;
  watcher.join();
  // Construction, Start and Stop together produced a single box.
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, kMissingText);
}

}  // namespace
