/*
 * Runs session steps on each tick, every tenth tick and every fiftieth tick; on the fiftieth, the
 * five-second step runs first.
 */
#include "dialup/session_clock.h"

#include "dialup/online_session.h"

void SessionClock::Tick() {
  ++tickCounter;
  const bool fiveSecondTick = tickCounter % kTicksPerFiveSeconds == 0;
  if (fiveSecondTick) {
    tickCounter = kTicksPerFiveSeconds;
    session.FiveSecondStep();
  }
  session.EveryTick();
  if (tickCounter % kTicksPerSecond == 0) session.OneSecondStep(fiveSecondTick);
}
