#pragma once

// What the online session is doing; the numbers are the ones the status and keepalive reports
// use.
enum class OnlineState {
  Idle = 0,
  SharedOnline = 1,  // a connection this program did not make for the current request
  SignalDialUp = 2,
  TestDialUp = 3,
  SignalLan = 4,
  TestLan = 5,
};

// Where a feature's request to be online stands.
enum class FeatureRequest {
  None = 0,
  Requested = 1,
  Active = 2,
  HangUpRequested = 3,
};

// The online session: when the PC goes online and when it hangs up. The requests of the
// service's command words are taken here; the session clock that acts on them comes with the
// dial-up work.
class OnlineSession {
 public:
  void GoOnline() {}
  void FKGoOnline() {}
  void GoOffline() {}
  void FKGoOffline() {}

  OnlineState state = OnlineState::Idle;
  FeatureRequest onlineRequest = FeatureRequest::None;
  FeatureRequest webServerRequest = FeatureRequest::None;
  // 1 from a request until the first keepalive of the session has reported it.
  int onlinePostFlag = 0;
  int webServerPostFlag = 0;
  // Successful keepalives of this session.
  int keepalivesDone = 0;
};
