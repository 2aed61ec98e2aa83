#pragma once

#include <windows.h>

#include <ctime>

#include "dialup/session_ports.h"

// The machine's clock; pausing blocks the calling thread.
class SystemClock final : public Clock {
 public:
  int64_t NowSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
  void Pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};
