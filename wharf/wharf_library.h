#pragma once

#include <windows.h>

#include "base/handles.h"
#include "wharf/server_properties.h"

// wharf.dll loaded at run time with its six exports bound by name; unloaded with this object.
struct WharfLibrary {
  ModuleHandle module;
  ServerSetPropertiesFn setProperties = nullptr;
  ServerStartFn start = nullptr;
  ServerStopFn stop = nullptr;
  ServerIsRunningFn isRunning = nullptr;
  ServerGetErrorMsgFn getErrorMsg = nullptr;
  ServerGetConnectionCountFn connectionCount = nullptr;

  // False when the library or one of its exports is missing.
  bool Load(const char* path = "wharf.dll") {
    module.Reset(LoadLibraryA(path));
    if (!module) return false;
    Bind(setProperties, "ServerSetProperties");
    Bind(start, "ServerStart");
    Bind(stop, "ServerStop");
    Bind(isRunning, "ServerIsRunning");
    Bind(getErrorMsg, "ServerGetErrorMsg");
    Bind(connectionCount, "ServerGetConnectionCount");
    return setProperties && start && stop && isRunning && getErrorMsg && connectionCount;
  }

 private:
  template <typename Fn>
  void Bind(Fn& entry, const char* name) {
    entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module.Get(), name)));
  }
};
