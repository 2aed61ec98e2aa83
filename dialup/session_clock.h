#pragma once

class OnlineSession;

// The session's 100 ms tick: counts ticks and runs the session's steps every tick, every second
// and every five seconds.
class SessionClock {
 public:
  explicit SessionClock(OnlineSession& session) : session(session) {}

  void Tick();

 private:
  static constexpr int kTicksPerSecond = 10;
  static constexpr int kTicksPerFiveSeconds = 50;

  OnlineSession& session;
  // Runs from 50 to 99 and back, so a five-second tick is also a second tick.
  int tickCounter = kTicksPerFiveSeconds;
};
