#pragma once

#include <memory>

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

struct ServiceRequest;

// The online session: when the PC goes online and when it hangs up. Everything that changes it
// comes through here: the service's requests, its answer to a test dial, the keepalives' results;
// SessionClock steps it.
class OnlineSession {
 public:
  // The service's requests, from its command words.
  void GoOnline();
  void FKGoOnline();
  void GoOffline();
  void FKGoOffline();
  // The service answered the user's test dial with a dial command: from now on the session
  // serves the signal, unless the web server's request is still being reported.
  void TakeOverTestDial();
  // The keepalive worker's record, back on the user-interface thread; released here.
  void OnKeepaliveDone(std::unique_ptr<ServiceRequest> request);

  // 1 while the program considers the PC online; a PC on a network card always is.
  int believedOnline = 0;

  OnlineState state = OnlineState::Idle;
  FeatureRequest onlineRequest = FeatureRequest::None;
  FeatureRequest webServerRequest = FeatureRequest::None;
  // 1 from a request until the first keepalive of the session has reported it.
  int onlinePostFlag = 0;
  int webServerPostFlag = 0;
  // Successful keepalives of this session.
  int keepalivesDone = 0;
};
