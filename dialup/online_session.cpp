/*
 * Drives one dial-up or LAN session through timer steps and link callbacks. FiveSecondStep watches
 * the connection and dials while attempts remain, OneSecondStep enforces the online time-out and
 * sends keepalives, and DialProgress handles the dial states that env.link.Dial reports back to
 * this session. The online-switching and web-server requests each move from None to Requested to
 * Active, then on hang-up to HangUpRequested and back to None. The line is dropped only once
 * neither request is Active. The post flags mark a request whose first report and post events are
 * still due.
 */
#include "dialup/online_session.h"

#include <cstdio>

#include "config/client_settings.h"
#include "config/log_file.h"
#include "dialup/ras_texts.h"
#include "service/keepalive_answer.h"
#include "service/service_request.h"

namespace {

// A request allows five dial attempts and a test dial one; FiveSecondStep counts them down.
constexpr int kAttemptsOnRequest = 5;
constexpr int kAttemptsOnTestDial = 1;
// The hang-up waits this long at most for the keepalive that announces it.
constexpr int kWorkerPolls = 12;
constexpr int kWorkerPollMilliseconds = 500;
constexpr int kTimeoutWarningSeconds = 10;
// NetworkCardMode looks for this text in the connection name to tell a PC online through a network
// card from one that dials.
constexpr char kNetworkCardMarker[] = "- per Netzwerkkarte";

constexpr char kGoOnlinePre[] = "GoOnline_Pre";
constexpr char kFKGoOnlinePre[] = "FKGoOnline_Pre";
constexpr char kGoOnlinePost[] = "GoOnline_Post";
constexpr char kFKGoOnlinePost[] = "FKGoOnline_Post";
constexpr char kGoOfflinePre[] = "GoOffline_Pre";
constexpr char kFKGoOfflinePre[] = "FKGoOffline_Pre";
constexpr char kGoOfflinePost[] = "GoOffline_Post";
constexpr char kFKGoOfflinePost[] = "FKGoOffline_Post";

constexpr char kOnlineSound[] = "online.wav";
constexpr char kOfflineSound[] = "offline.wav";
constexpr char kErrorSound[] = "error_connection.wav";

constexpr char kUnreachable[] = "Server nicht erreichbar, Verbindungstrennung auslösen";

std::string Format(const char* pattern, int value) {
  char text[160];
  std::snprintf(text, sizeof(text), pattern, value);
  return text;
}

void HangUpRequest(FeatureRequest& request) {
  request = FeatureRequest::HangUpRequested;
}

KeepaliveOutcome ToOutcome(KeepaliveDecision decision) {
  switch (decision) {
    case KeepaliveDecision::HangUp:
      return KeepaliveOutcome::HangUp;
    case KeepaliveDecision::StayOnline:
      return KeepaliveOutcome::StayOnline;
    case KeepaliveDecision::None:
      break;
  }
  return KeepaliveOutcome::NoDecision;
}

}  // namespace

OnlineSession::OnlineSession(SessionEnvironment environment) : env(std::move(environment)) {
  dialTime = env.clock.NowSeconds();
}

bool OnlineSession::NetworkCardMode() const {
  return env.settings.OnlineDUNConnection.find(kNetworkCardMarker) != std::string::npos;
}

int64_t OnlineSession::ElapsedOnlineSeconds() {
  // Both the time-out and the keepalive period are measured from this value, so setting dialTime
  // again restarts both.
  const int64_t start = state == OnlineState::SharedOnline ? onlineSince : dialTime;
  return env.clock.NowSeconds() - start;
}

// --- Requests ---------------------------------------------------------------------------------

void OnlineSession::GoOnline() {
  // A repeated request leaves an Active request and its post flag alone; only a first request sets
  // the flag that asks for the first report and the post events.
  if (onlineRequest == FeatureRequest::None) {
    onlineRequest = FeatureRequest::Requested;
    onlinePostFlag = 1;
  }
  keepalivesDone = 0;
  // With no dial under way, the next five-second steps may dial up to five times. During a dial, a
  // LAN test is taken over as a real LAN session with its answer count reset.
  if (dialling == 0) {
    dialAttemptsLeft = kAttemptsOnRequest;
  } else if (state == OnlineState::TestLan) {
    keepalivesAnswered = 0;
    state = OnlineState::SignalLan;
    env.actions.PlaySoundFile(env.settings.TWPlaySndPostOnline);
  }
}

void OnlineSession::FKGoOnline() {
  if (webServerRequest == FeatureRequest::None) webServerRequest = FeatureRequest::Requested;
  // Unlike GoOnline, this sets the web server's post flag even when a request already exists.
  webServerPostFlag = 1;
  keepalivesDone = 0;
  if (dialling == 0) dialAttemptsLeft = kAttemptsOnRequest;
}

void OnlineSession::GoOffline() {
  // Without a request there is nothing to end; otherwise the hang-up procedure first reports the
  // server's hang-up through a keepalive.
  if (onlineRequest == FeatureRequest::None) return;
  HangUpRequest(onlineRequest);
  HangUpProcedure(true);
}

void OnlineSession::FKGoOffline() {
  if (webServerRequest == FeatureRequest::None) return;
  HangUpRequest(webServerRequest);
  HangUpProcedure(true);
}

void OnlineSession::TakeOverTestDial() {
  // Only a dial-up test with no web-server first report pending becomes a regular dial-up session.
  // Resetting keepalivesDone sends the next keepalive down the first-report path again.
  if (state != OnlineState::TestDialUp || webServerPostFlag != 0) return;
  keepalivesDone = 0;
  state = OnlineState::SignalDialUp;
}

void OnlineSession::TestDial() {
  if (state != OnlineState::Idle) return;
  state = NetworkCardMode() ? OnlineState::TestLan : OnlineState::TestDialUp;
  dialTime = env.clock.NowSeconds();
  dialAttemptsLeft = kAttemptsOnTestDial;
  if (onlineRequest == FeatureRequest::None) onlineRequest = FeatureRequest::Requested;
  // A test always sets the online post flag, so the cockpit page and the first report follow once
  // the line is up.
  onlinePostFlag = 1;
}

// The user's hang-up ends the requests too, so that the session does not live on and report a
// later connection of the user's own as its own.
void OnlineSession::UserHangUp() {
  if (onlineRequest != FeatureRequest::None) HangUpRequest(onlineRequest);
  if (webServerRequest != FeatureRequest::None) HangUpRequest(webServerRequest);
  const bool lan = state == OnlineState::SignalLan || state == OnlineState::TestLan;
  // LAN states are included because the link may see no connection there. Waiting for the worker
  // gives the hang-up keepalive time to go out before HangUpAll.
  if (env.link.AnyConnectionUp() || lan) {
    SendKeepalive({kCodeUserHangUp, kCodeUserHangUp});
    WaitForKeepaliveWorker();
  }
  HangUpProcedure(false);
  env.link.HangUpAll();
}

// --- Session clock ----------------------------------------------------------------------------

void OnlineSession::FiveSecondStep() {
  RunConnectionMonitor();
  if (connectedNow == 0 && dialling == 0) {
    if (dialAttemptsLeft > 0) {
      // The check comes before the decrement, so the pre events run only on the first of the five
      // attempts of a request, or on a test dial. Retries do not repeat them.
      const bool runPre = dialAttemptsLeft == kAttemptsOnRequest ||
                          state == OnlineState::TestDialUp || state == OnlineState::TestLan;
      --dialAttemptsLeft;
      DialDecision(runPre);
    }
    return;
  }
  if (connectedNow == 1 || env.settings.ConnectionType == 1) {
    const bool sharedOrTest = state == OnlineState::SharedOnline || state == OnlineState::TestLan;
    const bool requested =
        onlineRequest == FeatureRequest::Requested || webServerRequest == FeatureRequest::Requested;
    // While online, DialDecision still runs for a shared or LAN test session with attempts left,
    // or for a pending first report of a request not yet Active, and it can mark the requests
    // Active there. The attempts stop in either case.
    if ((dialAttemptsLeft > 0 && sharedOrTest) || (AnyPostFlag() && requested)) DialDecision(true);
    StopDialAttempts();
  }
}

void OnlineSession::EveryTick() {
  // A PC on a network card has no connection the monitor could see, yet it is online.
  const bool connected = connectedNow == 1 || believedOnline == 1;
  if (env.settings.AcknowledgeCounter > 0) env.acknowledgements.OnTick(connected);
}

void OnlineSession::OneSecondStep(bool fiveSecondTick) {
  // LAN states count as online without a monitored connection. A session this client did not open
  // (ownSession 0) gets no time-out check and no keepalive from this step.
  const bool online =
      connectedNow == 1 || state == OnlineState::SignalLan || state == OnlineState::TestLan;
  if (online && ownSession == 1) {
    const int64_t elapsed = ElapsedOnlineSeconds();
    // The time-out and the failure limit are checked before sending, so a session that is ending
    // sends no regular keepalive.
    if (CheckOnlineTimeout(elapsed)) return;
    if (keepaliveFailures > kMaxKeepaliveFailures) {
      HangUpUnreachable();
      return;
    }
    // The comparison is strict: with a 30-second period and a keepalive at elapsed 100, the next
    // one is due at 131. A pending post flag sends on every five-second tick instead.
    const bool periodOver = elapsed - lastKeepalive > env.keepalivePeriodSeconds;
    if (periodOver || (AnyPostFlag() && fiveSecondTick)) {
      SendKeepalive(ChooseKeepaliveCodes(state, onlineRequest, webServerRequest, onlinePostFlag,
                                         webServerPostFlag, keepalivesDone));
    }
  }
  RefreshStatus();
}

// True when the time-out ended the session. The warning goes out once, at the first check that
// sees its second or a later one, so a late timer tick neither loses nor repeats it.
bool OnlineSession::CheckOnlineTimeout(int64_t elapsed) {
  if (!env.link.HasOwnConnection() || env.settings.OnlineTimeoutStateActive == 0) return false;
  const int minutes = env.settings.OnlineTimeout;
  // The minutes are widened before multiplying, so a large setting cannot overflow. With 60
  // minutes the warning is due from elapsed 3590 and the hang-up after 3600.
  const int64_t limit = static_cast<int64_t>(minutes) * 60;
  if (!timeoutWarned && elapsed >= limit - kTimeoutWarningSeconds) {
    timeoutWarned = true;
    Log(Format("in 10 Sek. Timeout von %d Minuten erreicht", minutes));
    SendKeepalive({kCodeTimeoutSoon, kCodeTimeoutSoon});
  }
  if (elapsed <= limit) return false;
  Log(Format("Timeout von %d Minuten erreicht: Verbindungstrennung auslösen", minutes));
  // Both requests end here; an Active request would otherwise keep HangUpProcedure from dropping
  // the line.
  HangUpRequest(onlineRequest);
  HangUpRequest(webServerRequest);
  HangUpProcedure(false);
  RefreshStatus();
  return true;
}

void OnlineSession::HangUpUnreachable() {
  Log(kUnreachable);
  HangUpRequest(onlineRequest);
  HangUpRequest(webServerRequest);
  HangUpProcedure(false);
  RefreshStatus();
}

// --- Connection monitor, dialling -------------------------------------------------------------

void OnlineSession::RunConnectionMonitor() {
  // Only a change between two checks calls WentOnline or WentOffline, so each transition runs
  // once.
  connectedNow = env.link.AnyConnectionUp() ? 1 : 0;
  if (connectedNow == connectedBefore) return;
  connectedBefore = connectedNow;
  if (connectedNow == 1) {
    WentOnline();
  } else {
    WentOffline();
    env.link.ForgetOwnConnection();
  }
}

void OnlineSession::DialDecision(bool runPre) {
  // A dial already under way is not started again. dialling stays 1 until StopDialAttempts,
  // WentOffline or ResetSession clears it.
  if (dialling == 1) return;
  // With both features switched off in the settings, nothing is dialled and the remaining attempts
  // are dropped.
  if (env.settings.OnlineStateActive != 1 && env.settings.ServerStateActive != 1) {
    StopDialAttempts();
    return;
  }
  dialling = 1;

  // When the session already holds its own connection, it only activates the requests, and a
  // dial-up test with no web-server report pending becomes a regular dial-up session.
  if (env.link.HasOwnConnection()) {
    Log("Einwahl wurde ausgelöst");
    Log("=> wurde ignoriert, da bereits online(?)");
    ActivateRequested();
    StopDialAttempts();
    if (state == OnlineState::TestDialUp && webServerPostFlag != 1) {
      state = OnlineState::SignalDialUp;
      ResetKeepaliveCounters();
      env.actions.PlaySoundFile(env.settings.TWPlaySndPostOnline);
    }
    return;
  }

  RunConnectionMonitor();
  if (connectedNow == 1) {
    Log("Einwahl sollte ausgelöst werden, Verbindung besteht aber schon");
  } else {
    // Only an Idle session picks its signal state here; a test or shared state stays as it is.
    if (state == OnlineState::Idle) {
      ResetKeepaliveCounters();
      state = NetworkCardMode() ? OnlineState::SignalLan : OnlineState::SignalDialUp;
    }
    Log("Einwahl wurde ausgelöst (" + env.settings.OnlineDUNConnection + ")");
  }

  env.status.Show();
  env.status.SetStatusType(StatusType::Connecting, 0);
  env.status.SetElapsedTime(0);
  if (runPre) {
    if (onlineRequest == FeatureRequest::Requested) env.actions.RunEvent(kGoOnlinePre);
    if (webServerRequest == FeatureRequest::Requested) env.actions.RunEvent(kFKGoOnlinePre);
  }

  bool online = true;
  // Shared and network-card sessions need no dial: they count as online at once and run the post
  // events and WentOnline directly. Only a real dial can fail and leave the requests not yet
  // Active.
  if (state == OnlineState::SharedOnline || NetworkCardMode()) {
    env.status.SetStatusType(StatusType::Shared, 0);
    RunPostOnlineEvents();
    WentOnline();
  } else {
    providerName = env.settings.OnlineDUNConnection;
    dialTime = env.clock.NowSeconds();
    online = env.link.Dial({env.settings.OnlineDUNConnection, env.settings.OnlineUsername,
                            env.settings.DialUpPassword()},
                           *this);
  }
  if (online) {
    ownSession = 1;
    onlineSince = env.clock.NowSeconds();
    ActivateRequested();
  }

  // Resets the counters, the failure count, the period and the time-out warning, so the new
  // session's first keepalive goes out at an early one-second check.
  StartKeepaliveCycle();
  // A LAN test whose first reports have gone out goes on as a regular LAN session.
  if (state == OnlineState::TestLan && !AnyPostFlag()) state = OnlineState::SignalLan;
}

void OnlineSession::WentOnline() {
  Log("Online-Verbindung besteht");
  believedOnline = 1;
  StopDialAttempts();
  if (env.settings.AcknowledgeCounter >= 1) env.acknowledgements.SendOwed();

  if (env.link.HasOwnConnection()) {
    if (state == OnlineState::TestDialUp && onlinePostFlag == 1) env.actions.OpenCockpitPage();
    env.status.SetStatusType(StatusType::Connected, 0);
    RunPostOnlineEvents();
  } else if (state == OnlineState::TestLan || state == OnlineState::SignalLan) {
    if (onlinePostFlag == 1) {
      if (state == OnlineState::TestLan) env.actions.OpenCockpitPage();
      env.actions.RunEvent(kGoOnlinePost);
    }
    if (webServerPostFlag == 1) env.actions.RunEvent(kFKGoOnlinePost);
  } else {
    // A connection this session did not make is only shared, and the return skips restarting the
    // keepalive period.
    state = OnlineState::SharedOnline;
    if (AnyPostFlag()) env.actions.PlayDataSound(kOnlineSound);
    return;
  }

  StartKeepalivePeriod();
  if (AnyPostFlag()) env.actions.PlayDataSound(kOnlineSound);
}

void OnlineSession::WentOffline() {
  // Also clears the monitor's remembered state, so the next monitor run sees a new connection as a
  // change.
  dialling = 0;
  connectedNow = 0;
  connectedBefore = 0;
  Log("keine Verbindung besteht");
  believedOnline = 0;
  env.status.SetStatusType(StatusType::Ended, 0);
  state = OnlineState::Idle;
  RefreshStatus();
  env.actions.PlayDataSound(kOfflineSound);
}

void OnlineSession::DialProgress(int rasState, int errorCode) {
  if (env.status.Exists()) env.status.SetStatusType(StatusType::Connecting, errorCode);
  // A non-zero error code wins over the state. connectedBefore is updated after the branches, so
  // the monitor does not report the same change again.
  if (errorCode != 0) {
    char text[512];
    std::snprintf(text, sizeof(text), "Status %d \"%s\", Fehler %d \"%s\" ", rasState,
                  RasStateText(rasState).c_str(), errorCode, RasErrorText(errorCode).c_str());
    Log(text);
    ConnectionError();
    RefreshStatus();
  } else if (rasState == kRasConnected) {
    connectedNow = 1;
    // WentOnline runs only on the first connected report, not on repeats.
    if (connectedBefore != 1) WentOnline();
  } else if (rasState == kRasDisconnected) {
    if (connectedNow != connectedBefore) WentOffline();
    connectedNow = 0;
    connectedBefore = 0;
    RefreshStatus();
    return;
  }
  connectedBefore = connectedNow;
  RefreshStatus();
}

void OnlineSession::ConnectionError() {
  // Read before HangUpProcedure, which can clear dialling, so the status can tell a failed dial
  // from a dropped connection.
  const bool wasDialling = dialling == 1;
  Log("Fehler bei Verbindung");
  HangUpProcedure(false);
  state = OnlineState::Idle;
  env.status.SetStatusType(wasDialling ? StatusType::Failed : StatusType::Aborted, 0);
  RefreshStatus();
  env.actions.PlayDataSound(kErrorSound);
}

// --- Hanging up -------------------------------------------------------------------------------

void OnlineSession::HangUpProcedure(bool serverAsked) {
  // With no line and no session state, all connections are dropped and the hang-up requests end at
  // once, without the pre events.
  if (connectedNow == 0 && state == OnlineState::Idle) {
    env.link.HangUpAll();
    EndHungUpRequests();
    return;
  }
  const bool onlineEnds = onlineRequest == FeatureRequest::HangUpRequested;
  const bool webServerEnds = webServerRequest == FeatureRequest::HangUpRequested;
  if (onlineEnds) env.actions.RunEvent(kGoOfflinePre);
  if (webServerEnds) env.actions.RunEvent(kFKGoOfflinePre);

  std::string tag = onlineEnds ? "TW" : "";
  if (webServerEnds) tag += " LB";

  if (serverAsked) {
    Log("Server-Signal zum Auflegen (" + tag + ") erhalten");
    // Each ending feature gets its own hang-up keepalive, and the wait gives them time to go out
    // before the line is dropped.
    if (onlineEnds) SendKeepalive({kCodeServiceHangUp, kCodeInactive});
    if (webServerEnds) SendKeepalive({kCodeInactive, kCodeServiceHangUp});
    WaitForKeepaliveWorker();
  }

  const bool onlineActive = onlineRequest == FeatureRequest::Active;
  const bool webServerActive = webServerRequest == FeatureRequest::Active;
  // The line is dropped only when this client holds its own connection and neither feature is
  // still Active.
  if (!env.link.HasOwnConnection()) {
    Log("Verbindung wird nicht getrennt, da nur Mitnutzung");
    env.status.SetStatusType(StatusType::SharingEnded, 0);
  } else if (!onlineActive && !webServerActive) {
    Log("Auflegen (" + tag + ") wurde ausgelöst");
    const bool hungUp = env.link.HangUpOwn();
    env.link.HangUpAll();
    if (hungUp) WentOffline();
    state = OnlineState::Idle;
  } else {
    if (onlineActive) Log("Verbindung wird nicht getrennt, da TW noch aktiv");
    if (webServerActive) Log("Verbindung wird nicht getrennt, da LB noch aktiv");
  }

  // This monitor run records the drop, so the next step does not take it for a new change.
  RunConnectionMonitor();
  RefreshStatus();
  EndHungUpRequests();
}

void OnlineSession::EndHungUpRequests() {
  // ResetSession runs only when the other feature no longer wants the line, that is, when it is
  // neither Requested nor Active.
  auto stillWanted = [](FeatureRequest request) {
    return request == FeatureRequest::Requested || request == FeatureRequest::Active;
  };
  if (onlineRequest == FeatureRequest::HangUpRequested) {
    onlineRequest = FeatureRequest::None;
    env.actions.RunEvent(kGoOfflinePost);
    if (!stillWanted(webServerRequest)) ResetSession();
  }
  if (webServerRequest == FeatureRequest::HangUpRequested) {
    webServerRequest = FeatureRequest::None;
    env.actions.RunEvent(kFKGoOfflinePost);
    if (!stillWanted(onlineRequest)) ResetSession();
  }
}

void OnlineSession::ResetSession() {
  ownSession = 0;
  dialling = 0;
  // A shared connection keeps its state, since the line stays up for whoever made it.
  if (state != OnlineState::SharedOnline) state = OnlineState::Idle;
}

// --- Keepalives -------------------------------------------------------------------------------

void OnlineSession::OnKeepaliveDone(std::unique_ptr<ServiceRequest> request) {
  // Only a completed request is parsed; an incomplete one changes nothing, not even the failure
  // count.
  if (!request || request->complete != 1) return;
  // The parser works on copies that are written back before the outcome is handled, so
  // HangUpProcedure sees the requests as the answer left them.
  KeepaliveAnswerEffects effects{.onlineRequest = onlineRequest,
                                 .webServerRequest = webServerRequest,
                                 .lastReason = lastReason,
                                 .indexTime = env.settings.ICt};
  const KeepaliveDecision decision = ParseKeepaliveAnswer(request->answer, effects);
  onlineRequest = effects.onlineRequest;
  webServerRequest = effects.webServerRequest;
  lastReason = effects.lastReason;
  env.settings.ICt = effects.indexTime;
  OnKeepaliveAnswer(ToOutcome(decision));
}

void OnlineSession::OnKeepaliveAnswer(KeepaliveOutcome outcome) {
  switch (outcome) {
    case KeepaliveOutcome::HangUp:
      StopDialAttempts();
      Log("Server verlangt Trennung der Leitung");
      HangUpProcedure(false);
      break;
    case KeepaliveOutcome::StayOnline:
      // keepalivesAnswered is sent as the sequence number, and keepalivesDone switches later codes
      // to the regular ones.
      ++keepalivesAnswered;
      ++keepalivesDone;
      keepaliveFailures = 0;
      lastReason.clear();
      break;
    case KeepaliveOutcome::NoDecision:
      // With a limit of 4, the fifth keepalive in a row without a decision ends the session.
      ++keepaliveFailures;
      // The requests end as well, or an Active request would keep the line up.
      if (keepaliveFailures > kMaxKeepaliveFailures) HangUpUnreachable();
      break;
  }
}

bool OnlineSession::SendKeepalive(KeepaliveCodes codes) {
  // The time is taken before the all-inactive check, so even a keepalive that is not sent restarts
  // the period.
  lastKeepalive = ElapsedOnlineSeconds();
  if (codes.type == kCodeInactive && codes.fktype == kCodeInactive) return false;
  const ClientSettings& settings = env.settings;
  // Owed acknowledgements go out only when the answered count is exactly five, so once per cycle
  // unless the counters are reset.
  if (keepalivesAnswered == kAnsweredBeforeAcknowledgement && settings.AcknowledgeCounter > 0) {
    env.acknowledgements.SendOwed();
  }

  KeepaliveQuery query{.host = env.serviceHost,
                       .user = settings.User,
                       .keepalivesAnswered = keepalivesAnswered,
                       .fromIsdn = settings.FromISDN,
                       .msnListVersion = settings.MSNListVersion,
                       .cryptedPassword = settings.CryptedPW,
                       .acknowledgeCounter = settings.AcknowledgeCounter,
                       .codes = codes,
                       .server = std::nullopt};
  if (env.webServer.Running()) {
    KeepaliveServerFields server;
    server.reportIndex = settings.ICe != 0;
    if (server.reportIndex) {
      // A missing index file leaves the date empty and the size unset, and the URL then carries
      // empty values.
      if (auto stamp = env.webServer.IndexFile(IndexFilePath(settings.ServerPublicDir))) {
        server.indexDate = stamp->modified;
        server.indexSize = stamp->size;
      }
    }
    server.openConnections = env.webServer.ConnectionCount();
    query.server = server;
  }

  // A keepalive that cannot be started counts as a failure, like one with no decision; a started
  // one is judged when OnKeepaliveDone gets its answer.
  if (!env.keepalives.Start(KeepaliveUrl(query))) {
    ++keepaliveFailures;
    return false;
  }
  return true;
}

void OnlineSession::WaitForKeepaliveWorker() {
  // Stops as soon as the worker is idle, or after twelve pauses of 500 ms, six seconds in all.
  for (int poll = 0; poll < kWorkerPolls && env.keepalives.WorkerRunning(); ++poll) {
    env.clock.Pause(kWorkerPollMilliseconds);
  }
}

// --- Small helpers ----------------------------------------------------------------------------

void OnlineSession::StopDialAttempts() {
  dialAttemptsLeft = 0;
  dialling = 0;
}

void OnlineSession::ActivateRequested() {
  if (onlineRequest == FeatureRequest::Requested) onlineRequest = FeatureRequest::Active;
  if (webServerRequest == FeatureRequest::Requested) webServerRequest = FeatureRequest::Active;
}

void OnlineSession::ResetKeepaliveCounters() {
  keepalivesDone = 0;
  keepalivesAnswered = 0;
}

void OnlineSession::StartKeepaliveCycle() {
  ResetKeepaliveCounters();
  keepaliveFailures = 0;
  StartKeepalivePeriod();
  timeoutWarned = false;
}

// A new session's first keepalive goes out at the first second check.
void OnlineSession::StartKeepalivePeriod() {
  // With a 30-second period this gives -30, so at elapsed 1 the difference is already 31, which is
  // more than 30.
  lastKeepalive = -env.keepalivePeriodSeconds;
}

bool OnlineSession::AnyPostFlag() const {
  return onlinePostFlag == 1 || webServerPostFlag == 1;
}

void OnlineSession::RunPostOnlineEvents() {
  if (onlinePostFlag == 1) env.actions.RunEvent(kGoOnlinePost);
  if (webServerPostFlag == 1) env.actions.RunEvent(kFKGoOnlinePost);
}

void OnlineSession::Log(const std::string& text) {
  env.log.Write(text);
}

void OnlineSession::RefreshStatus() {
  env.status.Refresh();
}
