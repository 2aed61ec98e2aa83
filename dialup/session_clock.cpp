#include "dialup/session_clock.h"

#include "dialup/online_session.h"

// NOT BUILT: the steps of the session (dialling, keepalives, hanging up); a tick changes nothing.
void SessionClock::Tick() {
  (void)session;
}
