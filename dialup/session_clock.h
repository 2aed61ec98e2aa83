#pragma once

class OnlineSession;

// The online session's step every 100 ms: dialling, keepalives, hanging up and their time-outs.
class SessionClock {
 public:
  explicit SessionClock(OnlineSession& session) : session(session) {}

  void Tick();

 private:
  OnlineSession& session;
};
