#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/handles.h"

// The ten CAPI 2.0 entry points, in the order they are bound.
struct CapiEntryPoints {
  DWORD(WINAPI* capiRegister)(DWORD, DWORD, DWORD, DWORD, DWORD*);
  DWORD(WINAPI* capiRelease)(DWORD);
  DWORD(WINAPI* putMessage)(DWORD, void*);
  DWORD(WINAPI* getMessage)(DWORD, void**);
  DWORD(WINAPI* waitForSignal)(DWORD);
  void(WINAPI* getManufacturer)(char*);
  DWORD(WINAPI* getVersion)(DWORD*, DWORD*, DWORD*, DWORD*);
  DWORD(WINAPI* getSerialNumber)(char*);
  DWORD(WINAPI* getProfile)(void*, DWORD);
  DWORD(WINAPI* installed)();
};

// What the reaction thread reads of the binding while it runs. Lives on the heap so a thread
// that does not end in time never reads freed memory.
struct CapiThreadContext {
  CapiEntryPoints api{};
  DWORD appId = 0;
  DWORD controllerCount = 0;
  BYTE* messageBuffer = nullptr;
  const std::vector<std::string>* senders = nullptr;
  char filter[64] = {};
};

struct CapiThreadParams {
  DWORD targetThreadId;
  DWORD messageId;
  CapiThreadContext* binding;
  DWORD rejectCode;
  DWORD diagnostic;
};

DWORD WINAPI CAPIReactionThread(LPVOID params);

enum class CapiState { Unavailable, Idle, Running, Lingering };

// Loads capi2032.dll at construction, registers a CAPI application and runs the reaction
// thread between Start and Stop. Used from the user-interface thread only.
class CCapiBinding {
 public:
  static constexpr int kErrorNotInstalled = 102;
  static constexpr int kErrorNoLibrary = 103;
  static constexpr DWORD kMessageBufferSize = 2048;

  using ShowMessageFn = void (*)(const char* text);

  CCapiBinding();
  // For tests: another library file, and where the user messages go instead of message boxes
  // (null: message boxes).
  CCapiBinding(const char* libraryName, ShowMessageFn showMessage);
  virtual ~CCapiBinding();
  CCapiBinding(const CCapiBinding&) = delete;
  CCapiBinding& operator=(const CCapiBinding&) = delete;

  // The reaction thread posts `message` with a CallNotice to `threadId`.
  void SetNotifyTarget(DWORD threadId, UINT message);
  // Sender numbers and called-number filter; both are taken when a thread starts.
  void SetSenders(std::vector<std::string> senders);
  void SetCalledNumberFilter(bool active, const std::string& filterMsn);
  void SetRejectCode(DWORD rejectCode);

  DWORD Start();
  void Stop();

  CapiState State() const;
  int LoadError() const { return loadError; }
  bool IsRegistered() const { return registered != 0; }
  DWORD ControllerCount() const;
  DWORD ApplicationId() const;
  const std::string& MessageText() const { return messageText; }

 private:
  struct Shared;

  void Load(const char* libraryName);
  void ShowString(UINT id);
  bool ThreadHasEnded() const;

  KernelHandle threadHandle;
  int loadError = 0;
  std::string messageText;
  DWORD registered = 0;
  ModuleHandle library;
  DWORD maxLogicalConnections = 1;
  DWORD maxB3DataBlocks = 7;
  DWORD maxB3DataBlockLength = 128;
  BYTE profile[64] = {};
  std::unique_ptr<Shared> shared;
  std::vector<std::string> pendingSenders;
  bool pendingFilterActive = false;
  std::string pendingFilterMsn;
  DWORD rejectCode = 2;
  UINT notifyMessage = 0;
  DWORD notifyThreadId = 0;
  ShowMessageFn showMessage;
};
