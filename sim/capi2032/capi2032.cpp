// CAPI 2.0 stand-in: the ten entry points on top of the simulated line (see line_protocol.h).
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/isdn_line/line_protocol.h"
#include "sim/isdn_line/socket_io.h"

namespace {

// CAPI 2.0 result values.
constexpr DWORD kOk = 0;
constexpr DWORD kNotInstalled = 0x1009;
constexpr DWORD kOsResourceError = 0x1008;
constexpr DWORD kIllegalApplId = 0x1101;
constexpr DWORD kIllegalMessage = 0x1102;
constexpr DWORD kQueueEmpty = 0x1104;
constexpr DWORD kIllegalController = 0x2002;
constexpr auto kPutTimeout = std::chrono::seconds(5);

using Frame = std::vector<uint8_t>;

using socket_io::ReceiveAll;
using socket_io::SendAll;

// Reads one frame whose little-endian length counts its own two bytes, so a head of 0x42 0x00
// means 66 bytes in all and 64 more are read; the returned frame keeps the length at its front,
// and a closed socket or a length below 2 gives nullopt.
std::optional<Frame> ReceiveFrame(SOCKET s) {
  uint8_t head[2];
  if (!ReceiveAll(s, head, 2)) return std::nullopt;
  const size_t length = head[0] | (head[1] << 8);
  if (length < 2) return std::nullopt;  // cannot be framed: the stream is lost
  Frame frame(length);
  frame[0] = head[0];
  frame[1] = head[1];
  if (!ReceiveAll(s, frame.data() + 2, length - 2)) return std::nullopt;
  return frame;
}

// Connects to the line and reads its greeting; the socket stays open on success.
SOCKET ConnectToLine(uint8_t* profile) {
  char address[64] = {};
  if (!GetEnvironmentVariableA(line_protocol::kAddressVariable, address, sizeof address)) {
    return INVALID_SOCKET;
  }
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return INVALID_SOCKET;
  std::string text = address;
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return INVALID_SOCKET;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr(text.substr(0, colon).c_str());
  to.sin_port = htons(static_cast<u_short>(atoi(text.c_str() + colon + 1)));
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  auto greeting =
      connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 ? ReceiveFrame(s) : std::nullopt;
  // Only a greeting of exactly kGreetingSize bytes counts; the profile copied out starts right
  // after its two length bytes.
  if (!greeting || greeting->size() != line_protocol::kGreetingSize) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  std::memcpy(profile, greeting->data() + 2, line_protocol::kProfileSize);
  return s;
}

// State of one registration, shared by the client's calls and its reader thread: mutex guards
// queue, putResult, released, lineGone and current, and changed is signalled whenever one of them
// changes.
struct Application {
  DWORD id = 0;
  SOCKET socket = INVALID_SOCKET;
  std::thread reader;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Frame> queue;
  // Filled by the reader from a short frame; emptied by each put before sending, so it holds only
  // that put's answer.
  std::optional<uint16_t> putResult;
  bool released = false;
  bool lineGone = false;
  // Held across a whole put, so only one put at a time waits on the single putResult slot.
  std::mutex putMutex;
  Frame current;  // the message GET_MESSAGE handed out last
};

bool VariableSet(const char* name) {
  char value[8] = {};
  // Counts as set only when the variable reads back with a first character other than '\0' or '0',
  // so a value of "0" means off.
  return GetEnvironmentVariableA(name, value, sizeof value) && value[0] != '\0' && value[0] != '0';
}

std::mutex registry;
// Never destroyed: an application the client did not release still has its reader thread when
// the process ends, and destroying a running std::thread aborts.
auto& applications = *new std::map<DWORD, std::shared_ptr<Application>>;
// Ids start at 1 and rise with each registration; a released id is not handed out again in this
// process.
DWORD nextApplId = 1;

std::shared_ptr<Application> Find(DWORD id) {
  std::lock_guard lock(registry);
  auto it = applications.find(id);
  return it == applications.end() ? nullptr : it->second;
}

// Runs on the application's reader thread until its socket fails, including after RELEASE closes
// it; the raw pointer stays valid because the registry, or RELEASE until its join, holds a
// shared_ptr.
void ReadFromLine(Application* app) {
  for (;;) {
    auto frame = ReceiveFrame(app->socket);
    std::lock_guard lock(app->mutex);
    if (!frame) {
      app->lineGone = true;
      app->changed.notify_all();
      return;
    }
    if (frame->size() == line_protocol::kShortFrameSize) {
      // A four-byte frame from the line answers the pending put, its result in bytes 2-3,
      // little-endian.
      app->putResult = static_cast<uint16_t>((*frame)[2] | ((*frame)[3] << 8));
    } else {
      app->queue.push_back(std::move(*frame));
    }
    app->changed.notify_all();
  }
}

}  // namespace

extern "C" {

// Connects before taking an id, so an unreachable line gives kNotInstalled without using one; the
// four-byte hello (length 4, id low, id high) makes the line treat this connection as the
// registered application.
DWORD WINAPI CAPI_REGISTER(DWORD, DWORD, DWORD, DWORD, DWORD* applId) {
  uint8_t profile[line_protocol::kProfileSize];
  const SOCKET s = ConnectToLine(profile);
  if (s == INVALID_SOCKET) return kNotInstalled;
  auto app = std::make_shared<Application>();
  app->socket = s;
  {
    std::lock_guard lock(registry);
    app->id = nextApplId++;
    applications[app->id] = app;
  }
  const uint8_t hello[4] = {4, 0, static_cast<uint8_t>(app->id),
                            static_cast<uint8_t>(app->id >> 8)};
  SendAll(s, hello, sizeof hello);
  app->reader = std::thread(ReadFromLine, app.get());
  *applId = app->id;
  return kOk;
}

DWORD WINAPI CAPI_RELEASE(DWORD applId) {
  // With the stuck-release variable set nothing is released, so a pending WAIT_FOR_SIGNAL stays
  // blocked.
  if (VariableSet(line_protocol::kStuckReleaseVariable)) return kOk;
  std::shared_ptr<Application> app;
  {
    std::lock_guard lock(registry);
    auto it = applications.find(applId);
    if (it == applications.end()) return kIllegalApplId;
    app = it->second;
    // Erased before waking waiters, so any later call with this id gets kIllegalApplId.
    applications.erase(it);
  }
  {
    std::lock_guard lock(app->mutex);
    app->released = true;
    app->changed.notify_all();
  }
  // Under Wine only closing the socket reliably wakes the reader's pending recv.
  shutdown(app->socket, SD_BOTH);
  closesocket(app->socket);
  // The reader's recv fails once the socket is closed, so the join returns after it has marked
  // lineGone.
  if (app->reader.joinable()) app->reader.join();
  return kOk;
}

DWORD WINAPI CAPI_PUT_MESSAGE(DWORD applId, void* message) {
  auto app = Find(applId);
  if (!app) return kIllegalApplId;
  const auto* bytes = static_cast<const uint8_t*>(message);
  // The first two bytes are the message's total length; anything shorter than a 12-byte CAPI
  // header is refused before sending.
  const size_t length = bytes[0] | (bytes[1] << 8);
  if (length < 12) return kIllegalMessage;
  std::lock_guard putLock(app->putMutex);
  {
    std::lock_guard lock(app->mutex);
    app->putResult.reset();
  }
  if (!SendAll(app->socket, bytes, length)) return kOsResourceError;
  std::unique_lock lock(app->mutex);
  // Waits up to five seconds for the line's answer; without one, a release gives kIllegalApplId,
  // and a lost line or timeout kOsResourceError.
  app->changed.wait_for(lock, kPutTimeout,
                        [&] { return app->putResult || app->released || app->lineGone; });
  if (app->putResult) return *app->putResult;
  return app->released ? kIllegalApplId : kOsResourceError;
}

DWORD WINAPI CAPI_GET_MESSAGE(DWORD applId, void** message) {
  auto app = Find(applId);
  if (!app) return kIllegalApplId;
  std::lock_guard lock(app->mutex);
  if (app->queue.empty()) return kQueueEmpty;
  // The message stays in current until the next GET_MESSAGE, which is how long the handed-out
  // pointer stays valid.
  app->current = std::move(app->queue.front());
  app->queue.pop_front();
  // Bytes 2-3 get the caller's id, whatever the line put there.
  if (app->current.size() >= 4) {
    app->current[2] = static_cast<uint8_t>(applId);
    app->current[3] = static_cast<uint8_t>(applId >> 8);
  }
  *message = app->current.data();
  return kOk;
}

// Blocks until a message waits or the application is released; a lost line is no reason to
// give up, just as a driver would keep waiting for the next call.
DWORD WINAPI CAPI_WAIT_FOR_SIGNAL(DWORD applId) {
  auto app = Find(applId);
  if (!app) return kIllegalApplId;
  // Clearing the variable here makes exactly one wait fail each time it is set.
  if (VariableSet(line_protocol::kWaitFailsVariable)) {
    SetEnvironmentVariableA(line_protocol::kWaitFailsVariable, nullptr);
    return kOsResourceError;
  }
  std::unique_lock lock(app->mutex);
  // lineGone is left out of the predicate, so only a queued message or RELEASE ends the wait.
  app->changed.wait(lock, [&] { return !app->queue.empty() || app->released; });
  return app->released ? kIllegalApplId : kOk;
}

void WINAPI CAPI_GET_MANUFACTURER(char* buffer) {
  std::strcpy(buffer, "ISDN line simulator");
}

DWORD WINAPI CAPI_GET_VERSION(DWORD* capiMajor, DWORD* capiMinor, DWORD* manufacturerMajor,
                              DWORD* manufacturerMinor) {
  *capiMajor = 2;
  *capiMinor = 0;
  *manufacturerMajor = 1;
  *manufacturerMinor = 0;
  return kOk;
}

DWORD WINAPI CAPI_GET_SERIAL_NUMBER(char* buffer) {
  std::strcpy(buffer, "0000001");
  return kOk;
}

// Opens a connection just for the greeting and closes it at once; the line's server returns when
// its first read fails.
DWORD WINAPI CAPI_GET_PROFILE(void* buffer, DWORD controller) {
  uint8_t profile[line_protocol::kProfileSize];
  const SOCKET s = ConnectToLine(profile);
  if (s == INVALID_SOCKET) return kNotInstalled;
  closesocket(s);
  // The profile's first word is the controller count; controller numbers up to it pass, e.g. with
  // 2 controllers 2 passes and 3 gets kIllegalController.
  const DWORD count = profile[0] | (profile[1] << 8);
  if (controller > count) return kIllegalController;
  std::memcpy(buffer, profile, sizeof profile);
  return kOk;
}

DWORD WINAPI CAPI_INSTALLED() {
  // No line connection is tried; only the variable decides.
  return VariableSet(line_protocol::kNotInstalledVariable) ? kNotInstalled : kOk;
}

}  // extern "C"
