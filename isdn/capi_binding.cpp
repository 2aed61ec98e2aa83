/*
 * Loads the CAPI library, binds its ten entry points and drives one reaction thread that reads a
 * heap block shared with this object. The user-interface thread sets notify target, senders,
 * filter and reject code; Start copies them into that block, registers the application if needed
 * and launches the thread. Stop releases the registration to end the thread's wait and then polls
 * for its end; a thread that outlives the polls leaves the binding Lingering.
 */
#include "isdn/capi_binding.h"

#include <cstring>

#include "base/product.h"
#include "isdn/call_evaluation.h"
#include "resources/isdn_ids.h"

// Held by unique_ptr, so the context pointers into it never move and the whole block can be
// abandoned at once; outgoing messages are written into messageBuffer.
struct CCapiBinding::Shared {
  CapiThreadContext context;
  CapiThreadParams params{};
  std::vector<std::string> senders;
  BYTE messageBuffer[kMessageBufferSize] = {};
};

namespace {

// 27 polls of 200 ms let Stop wait up to 5.4 s, longer than the 5.25 s that PutConnectResp can
// sleep through its retries.
constexpr DWORD kStopPollMs = 200;
constexpr int kStopPolls = 27;
constexpr DWORD kThreadStackSize = 64 * 1024;

void ShowMessageBox(const char* text) {
  MessageBoxA(nullptr, text, kProductName, MB_OK);
}

// Names as CAPI 2.0 exports them, in the order of CapiEntryPoints.
constexpr const char* kEntryNames[] = {
    "REGISTER",         "RELEASE",     "PUT_MESSAGE",       "GET_MESSAGE", "WAIT_FOR_SIGNAL",
    "GET_MANUFACTURER", "GET_VERSION", "GET_SERIAL_NUMBER", "GET_PROFILE", "INSTALLED"};

// The detour through a plain function pointer keeps the cast free of warnings.
template <class F>
void Bind(F& target, FARPROC proc) {
  target = reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

CCapiBinding::CCapiBinding() : CCapiBinding("capi2032.dll", ShowMessageBox) {}

CCapiBinding::CCapiBinding(const char* libraryName, ShowMessageFn showMessage)
    : shared(std::make_unique<Shared>()), showMessage(showMessage ? showMessage : ShowMessageBox) {
  // The context only points into Shared, which stays on the heap for the object's whole life, so
  // these pointers stay valid for the thread.
  shared->context.messageBuffer = shared->messageBuffer;
  shared->context.senders = &shared->senders;
  Load(libraryName);
}

void CCapiBinding::ShowString(UINT id) {
  char text[512] = {};
  // A missing string resource leaves the zeroed buffer, so an empty text is shown and kept.
  LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  messageText = text;
  showMessage(text);
}

void CCapiBinding::Load(const char* libraryName) {
  library.Reset(LoadLibraryA(libraryName));
  if (!library) {
    ShowString(IDS_CAPI_DLL_MISSING);
    loadError = kErrorNoLibrary;
    return;
  }
  FARPROC procs[10];
  bool complete = true;
  // All ten names are looked up before reporting, so one message appears for every missing export,
  // not just the first.
  for (int i = 0; i < 10; ++i) {
    const std::string name = std::string("CAPI_") + kEntryNames[i];
    procs[i] = GetProcAddress(library.Get(), name.c_str());
  }
  for (int i = 0; i < 10; ++i) {
    if (procs[i]) continue;
    complete = false;
    const std::string text = std::string("GPA(") + kEntryNames[i] + ") ergab NULL!";
    messageText = text;
    showMessage(text.c_str());
  }
  CapiEntryPoints& api = shared->context.api;
  if (complete) {
    Bind(api.capiRegister, procs[0]);
    Bind(api.capiRelease, procs[1]);
    Bind(api.putMessage, procs[2]);
    Bind(api.getMessage, procs[3]);
    Bind(api.waitForSignal, procs[4]);
    Bind(api.getManufacturer, procs[5]);
    Bind(api.getVersion, procs[6]);
    Bind(api.getSerialNumber, procs[7]);
    Bind(api.getProfile, procs[8]);
    Bind(api.installed, procs[9]);
  }
  // installed() runs only when every export was found; either failure drops the bound pointers and
  // the library, and Start then returns loadError.
  if (!complete || api.installed() != 0) {
    ShowString(IDS_CAPI_NOT_INSTALLED);
    loadError = kErrorNotInstalled;
    api = {};
    library.Reset();
    return;
  }
  // A failing profile query leaves no controllers rather than whatever the buffer held.
  if (api.getProfile(profile, 0) == 0) {
    // The first two profile bytes are the little-endian controller count, e.g. 0x02 0x00 gives 2,
    // the number of LISTEN_REQ the thread sends.
    shared->context.controllerCount = profile[0] | (profile[1] << 8);
  }
  // This second query overwrites profile with the answer for controller 1; its result is not
  // checked.
  api.getProfile(profile, 1);
}

CCapiBinding::~CCapiBinding() {
  Stop();
  // Still registered here only when no thread handle exists, because Stop releases the
  // registration whenever there is one.
  if (registered) shared->context.api.capiRelease(shared->context.appId);
  if (threadHandle) {
    // The thread still runs inside the library and reads the shared block: keep both.
    (void)shared.release();
    (void)library.Release();
  }
}

void CCapiBinding::SetNotifyTarget(DWORD threadId, UINT message) {
  notifyThreadId = threadId;
  notifyMessage = message;
}

void CCapiBinding::SetSenders(std::vector<std::string> senders) {
  pendingSenders = std::move(senders);
}

void CCapiBinding::SetCalledNumberFilter(bool active, const std::string& filterMsn) {
  pendingFilterActive = active;
  pendingFilterMsn = filterMsn;
}

void CCapiBinding::SetRejectCode(DWORD code) {
  rejectCode = code;
}

bool CCapiBinding::ThreadHasEnded() const {
  DWORD code = 0;
  return !GetExitCodeThread(threadHandle.Get(), &code) || code != STILL_ACTIVE;
}

DWORD CCapiBinding::Start() {
  if (loadError) return static_cast<DWORD>(loadError);
  CapiThreadContext& ctx = shared->context;
  if (!registered) {
    DWORD result = ctx.api.installed();
    if (result == 0) {
      result = ctx.api.capiRegister(kMessageBufferSize, maxLogicalConnections, maxB3DataBlocks,
                                    maxB3DataBlockLength, &ctx.appId);
    }
    if (result != 0) return result;
    registered = 1;
  }
  if (threadHandle) {
    // A thread that ended on its own since the last Stop must not block listening for good.
    if (!ThreadHasEnded()) return 0;
    threadHandle.Reset();
  }
  // Settings are copied only here, so Set calls made while a thread runs take effect at the next
  // Start.
  shared->params = {notifyThreadId, notifyMessage, &ctx, rejectCode, 0};
  shared->senders = pendingSenders;
  const std::string filter = CalledNumberFilter(pendingFilterActive, pendingFilterMsn);
  // The filter has at most 63 characters, so the zeroed 64-byte field always keeps a NUL.
  std::memset(ctx.filter, 0, sizeof ctx.filter);
  std::memcpy(ctx.filter, filter.data(), filter.size());
  DWORD threadId = 0;
  threadHandle.Reset(CreateThread(nullptr, kThreadStackSize, CAPIReactionThread, &shared->params,
                                  CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &threadId));
  if (!threadHandle) return GetLastError();
  ResumeThread(threadHandle.Get());
  return 0;
}

void CCapiBinding::Stop() {
  if (loadError || !threadHandle) return;
  if (registered) {
    // Releasing the application makes the pending wait fail, which ends the thread.
    shared->context.api.capiRelease(shared->context.appId);
    registered = 0;
  }
  for (int polls = 0;; ++polls) {
    if (ThreadHasEnded()) {
      threadHandle.Reset();
      return;
    }
    // Giving up keeps the handle while registered is already 0, which State reports as Lingering.
    if (polls == kStopPolls) return;
    Sleep(kStopPollMs);
  }
}

CapiState CCapiBinding::State() const {
  if (loadError) return CapiState::Unavailable;
  if (!threadHandle) return CapiState::Idle;
  return registered ? CapiState::Running : CapiState::Lingering;
}

DWORD CCapiBinding::ControllerCount() const {
  return shared->context.controllerCount;
}

DWORD CCapiBinding::ApplicationId() const {
  return shared->context.appId;
}
