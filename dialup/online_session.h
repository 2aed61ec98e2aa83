#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialup/keepalive_cycle.h"
#include "dialup/online_state.h"
#include "dialup/session_ports.h"

struct ClientSettings;
class LogFile;

struct ServiceRequest;

// What the session acts through, and the settings it reads. All outlive the session.
struct SessionEnvironment {
  // Read, except ICt, which a keepalive answer may set.
  ClientSettings& settings;
  LogFile& log;
  Clock& clock;
  DialUpLink& link;
  KeepaliveSender& keepalives;
  AcknowledgementPort& acknowledgements;
  WebServerState& webServer;
  SessionActions& actions;
  StatusView& status;
  // Acknowledgement host of the keepalive URL, "host" or "host:port".
  std::string serviceHost;
  int keepalivePeriodSeconds = kKeepalivePeriodSeconds;
};

// The online session: when the PC goes online and when it hangs up. The service's requests, the
// user's test dial and hang-up, the keepalives' results and the dialler's reports come in here;
// SessionClock steps it. Runs on the user-interface thread only.
class OnlineSession : private DialObserver {
 public:
  explicit OnlineSession(SessionEnvironment environment);

  // The service's requests, from its command words.
  void GoOnline();
  void FKGoOnline();
  void GoOffline();
  void FKGoOffline();
  // The service answered the user's test dial with a dial command: from now on the session
  // serves the signal, unless the web server's request is still being reported.
  void TakeOverTestDial();
  // The keepalive worker's record, back on the user-interface thread: a complete answer is read
  // and its decision taken; a failed transfer changes nothing.
  void OnKeepaliveDone(std::unique_ptr<ServiceRequest> request);
  // The decision of a complete keepalive answer.
  void OnKeepaliveAnswer(KeepaliveOutcome outcome);

  // The user's buttons "Einwahl testen" and "Trennen".
  void TestDial();
  void UserHangUp();

  // The steps of the session clock.
  void FiveSecondStep();
  void EveryTick();
  void OneSecondStep(bool fiveSecondTick);

  // The dialler's report of a connection state or error (Remote Access codes).
  void DialProgress(int rasState, int errorCode);

  // Seconds the current connection has lasted: from its start when shared, else from the dial.
  int64_t ElapsedOnlineSeconds();
  bool NetworkCardMode() const;

  // 1 while the program considers the PC online; a PC on a network card always is.
  int believedOnline = 0;

  OnlineState state = OnlineState::Idle;
  FeatureRequest onlineRequest = FeatureRequest::None;
  FeatureRequest webServerRequest = FeatureRequest::None;
  // 1 from a request until the first keepalive of the session has reported it.
  int onlinePostFlag = 0;
  int webServerPostFlag = 0;
  int dialAttemptsLeft = 0;
  // 1 from the start of a dial decision until it is settled.
  int dialling = 0;
  // The connection monitor's view: some connection is up now, and was at its last run.
  int connectedNow = 0;
  int connectedBefore = 0;
  // 1 when the current connection was made or taken over for a request; keepalives run only then.
  int ownSession = 0;
  int64_t onlineSince = 0;
  // Start of the latest dial or test dial.
  int64_t dialTime = 0;
  std::string providerName;
  // Elapsed online seconds at the last keepalive.
  int64_t lastKeepalive = 0;
  int keepaliveFailures = 0;
  // Successful keepalives of this session.
  int keepalivesDone = 0;
  // Successful keepalives, the "seqnr" of the request.
  int keepalivesAnswered = 0;
  // Why the connection ended, shown once by the status dialog.
  std::string lastReason;

 private:
  void OnDialProgress(int rasState, int errorCode) override { DialProgress(rasState, errorCode); }

  void RunConnectionMonitor();
  void DialDecision(bool runPre);
  void WentOnline();
  void WentOffline();
  void ConnectionError();
  void HangUpProcedure(bool serverAsked);
  void EndHungUpRequests();
  void ResetSession();

  bool SendKeepalive(KeepaliveCodes codes);
  void WaitForKeepaliveWorker();
  // The service cannot be reached: every request ends and the line goes down.
  void HangUpUnreachable();
  bool CheckOnlineTimeout(int64_t elapsed);

  void StopDialAttempts();
  void ActivateRequested();
  void ResetKeepaliveCounters();
  void StartKeepaliveCycle();
  void StartKeepalivePeriod();
  bool AnyPostFlag() const;
  void RunPostOnlineEvents();
  void Log(const std::string& text);
  void RefreshStatus();

  SessionEnvironment env;
  // The (2,2) warning of this session went out; a late tick must not lose or repeat it.
  bool timeoutWarned = false;
};
