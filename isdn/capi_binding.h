#pragma once

#include <windows.h>

// Binding of the CAPI 2.0 library and owner of the reaction thread; filled in by the ISDN work.
class CCapiBinding {
 public:
  // The reaction thread posts `message` with a call notice to `threadId`.
  void SetNotifyTarget(DWORD threadId, UINT message) {
    (void)threadId;
    (void)message;
  }
  void Start() {}
  void Stop() {}
};
