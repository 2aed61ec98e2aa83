#pragma once

// The program's access to dial-up networking; filled in by the dial-up work.
class RasLink {
 public:
  // Loads the Remote Access library; does nothing when it is loaded.
  void Start();
  // Hangs up the connection this program dialed, if any. Calling it twice is harmless.
  void Stop();
};
