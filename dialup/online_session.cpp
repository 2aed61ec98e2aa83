#include "dialup/online_session.h"

#include "service/service_request.h"

// NOT BUILT: dialling and hanging up on the service's requests; they are not taken yet.
void OnlineSession::GoOnline() {}
void OnlineSession::FKGoOnline() {}
void OnlineSession::GoOffline() {}
void OnlineSession::FKGoOffline() {}

void OnlineSession::TakeOverTestDial() {
  if (state != OnlineState::TestDialUp || webServerPostFlag != 0) return;
  keepalivesDone = 0;
  state = OnlineState::SignalDialUp;
}

// NOT BUILT: the keepalive cycle, which acts on the answer's decision (ParseKeepaliveAnswer) and
// keeps the session's counters; the record is only released.
void OnlineSession::OnKeepaliveDone(std::unique_ptr<ServiceRequest> /*request*/) {}
