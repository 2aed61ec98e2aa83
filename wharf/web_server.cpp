/*
 * Runs the HTTP server on one thread through a hidden message-only window. WSAAsyncSelect turns
 * socket events into kSocketMessage; WindowProc hands them to OnSocketEvent, which passes them to
 * the listener or to the CRequestSocket stored under that socket in connections. A 500 ms timer
 * flushes the access log and drops overdue connections. Start must follow construction before
 * anything is served. The constructor also records a private root nested in the public root so
 * ReachesPrivateRoot can catch paths into it, and ContentType caches registry lookups.
 */
#include "wharf/web_server.h"

#include <vector>

#include "base/file_time.h"

#include "wharf/connection_admission.h"
#include "wharf/request_socket.h"
#include "wharf/response_text.h"
#include "wharf/target_rules.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 500;
constexpr char kWindowClass[] = "WharfNotifyWindow";

}  // namespace

// GetLongPathNameA returns the size it needs when the buffer is too small, so length >= MAX_PATH
// means the result did not fit. A path that does not exist also fails, and then the input comes
// back as given.
std::string LongPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD length = GetLongPathNameA(path.c_str(), full, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return path;
  return std::string(full, length);
}

int CListenSocket::Listen(HWND window, UINT message, int port) {
  socket.Reset(::socket(AF_INET, SOCK_STREAM, 0));
  if (socket.Get() == INVALID_SOCKET) return WSAGetLastError();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<u_short>(port));
  // On failure the socket is closed, and an error of 0 becomes WSAEINVAL so the caller never reads
  // a failure as success.
  if (bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      WSAAsyncSelect(socket.Get(), window, message, FD_ACCEPT) != 0 ||
      listen(socket.Get(), wharf_limits::kListenBacklog) != 0) {
    const int error = WSAGetLastError();
    socket.Reset();
    return error != 0 ? error : WSAEINVAL;
  }
  (void)server;
  return 0;
}

CWebServer::CWebServer(ServerConfig config, CPluginManager* plugins, HINSTANCE instance)
    : config(std::move(config)),
      plugins(plugins),
      instance(instance),
      accessLog(this->config.logFolder, LocalCivilNow) {
  // Icons are turned on only when a SvrAdmin folder exists under the public root.
  const DWORD admin = GetFileAttributesA((this->config.publicRoot + "\\SvrAdmin").c_str());
  icons = admin != INVALID_FILE_ATTRIBUTES && (admin & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::string publicLong = LongPath(this->config.publicRoot);
  const std::string privateLong = LongPath(this->config.privateRoot);
  // The size test keeps equal roots from counting as nested: public C:\web with private
  // C:\web\priv is recorded, but private C:\web is not.
  if (privateLong.size() > publicLong.size() && IsInsideNoCase(publicLong, privateLong)) {
    nestedPrivateRoot = privateLong;
  }
}

bool CWebServer::ReachesPrivateRoot(const std::string& localPath) const {
  // The local path is expanded too, so an 8.3 spelling of the private folder still matches its
  // long form.
  return !nestedPrivateRoot.empty() && IsInsideNoCase(nestedPrivateRoot, LongPath(localPath));
}

CWebServer::~CWebServer() {
  // Connections and the listener go before the window, while the timer and window they were tied
  // to still exist.
  listener.reset();
  connections.clear();
  if (window != nullptr) {
    KillTimer(window, kTimerId);
    DestroyWindow(window);
  }
  // The class names this library's window procedure, which is gone once the host unloads us.
  UnregisterClassA(kWindowClass, instance);
}

int CWebServer::Start() {
  WNDCLASSA wc{};
  // A class already registered, for example by an earlier Start, is reused.
  if (!GetClassInfoA(instance, kWindowClass, &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    if (RegisterClassA(&wc) == 0) return WSAEINVAL;
  }
  window =
      CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window == nullptr) return WSAEINVAL;
  // The pointer is stored before the timer and listener exist, so their first message finds the
  // server. Until then, WindowProc passes messages to DefWindowProcA.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetTimer(window, kTimerId, kTimerPeriodMs, nullptr);
  auto candidate = std::make_unique<CListenSocket>(*this);
  const int error = candidate->Listen(window, kSocketMessage, config.port);
  // The listener is kept only on success, so IsListening stays false after a failed start.
  if (error == 0) listener = std::move(candidate);
  return error;
}

LRESULT CALLBACK CWebServer::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* server = reinterpret_cast<CWebServer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (server != nullptr) {
    if (msg == kSocketMessage) {
      // wParam carries the socket; the low word of lParam carries the event.
      server->OnSocketEvent(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
      return 0;
    }
    if (msg == WM_TIMER && wParam == kTimerId) {
      server->OnTimer();
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CWebServer::OnSocketEvent(SOCKET s, WORD event) {
  if (listener != nullptr && s == listener->Get()) {
    if (event == FD_ACCEPT) OnAccept();
    return;
  }
  auto it = connections.find(s);
  if (it == connections.end()) return;  // a notification that outlived its connection
  bool keep = true;
  switch (event) {
    case FD_READ:
      keep = it->second->OnReadable();
      break;
    case FD_WRITE:
      keep = it->second->OnWritable();
      break;
    case FD_CLOSE:
      keep = it->second->OnClosed();
      break;
    default:
      break;
  }
  // The handler has already returned when its connection is erased, so no member runs on a
  // destroyed object.
  if (!keep) connections.erase(s);
}

void CWebServer::OnAccept() {
  sockaddr_in peer{};
  int peerLength = sizeof peer;
  const SOCKET s = accept(listener->Get(), reinterpret_cast<sockaddr*>(&peer), &peerLength);
  if (s == INVALID_SOCKET) return;
  // The dotted address text is what the per-address limit counts.
  std::string clientAddress = inet_ntoa(peer.sin_addr);
  if (!MakeRoomFor(clientAddress)) {
    // Every slot busy answering: a short answer fits the socket buffer, so one send without
    // waiting suffices.
    const std::string busy = ErrorResponse(503, UnixNow(), config.privatePrefix);
    send(s, busy.data(), static_cast<int>(busy.size()), 0);
    shutdown(s, SD_BOTH);
    closesocket(s);
    return;
  }
  auto connection =
      std::make_unique<CRequestSocket>(*this, s, std::move(clientAddress), ++acceptedCount);
  // Only read and close are requested; write notifications come from WakeForWriting. On failure
  // the connection is not stored and is destroyed here.
  if (WSAAsyncSelect(s, window, kSocketMessage, FD_READ | FD_CLOSE) != 0) return;
  connections.emplace(s, std::move(connection));
}

bool CWebServer::MakeRoomFor(const std::string& clientAddress) {
  // open and sockets are filled in the same order, so closeIndex from DecideAdmission indexes
  // sockets directly.
  std::vector<OpenConnection> open;
  std::vector<SOCKET> sockets;
  open.reserve(connections.size());
  sockets.reserve(connections.size());
  for (const auto& [s, connection] : connections) {
    open.push_back({connection->Serial(), connection->ClientAddress(), connection->IsResponding()});
    sockets.push_back(s);
  }
  const Admission admission = DecideAdmission(
      open, clientAddress, {config.maxConnections, config.maxConnectionsPerAddress});
  if (admission.kind == Admission::Kind::kAdmitAfterClosing) {
    connections.erase(sockets[admission.closeIndex]);
  }
  return admission.kind != Admission::Kind::kRefuse;
}

void CWebServer::OnTimer() {
  accessLog.Flush();
  const DWORD now = GetTickCount();
  // The timeout is chosen from the current connection count and limit, given both the normal and
  // the crowded value.
  const unsigned requestTimeoutMs =
      RequestTimeoutFor(connections.size(), config.maxConnections, config.requestTimeoutMs,
                        config.crowdedRequestTimeoutMs);
  // Overdue sockets are collected first because erasing from the unordered_map inside the loop
  // would invalidate the loop's iterator.
  std::vector<SOCKET> overdue;
  for (const auto& [s, connection] : connections) {
    if (connection->IsOverdue(now, requestTimeoutMs)) overdue.push_back(s);
  }
  for (SOCKET s : overdue) connections.erase(s);
}

void CWebServer::WakeForWriting(SOCKET s) {
  // The posted message takes the same path as a real FD_WRITE with error 0, handled after the
  // current handler returns.
  PostMessageA(window, kSocketMessage, static_cast<WPARAM>(s), WSAMAKESELECTREPLY(FD_WRITE, 0));
}

std::string CWebServer::ContentType(const std::string& extensionWithDot) {
  // Past 256 entries, new extensions are still looked up but no longer cached.
  constexpr std::size_t kMaxCachedTypes = 256;
  auto it = contentTypes.find(extensionWithDot);
  if (it != contentTypes.end()) return it->second;
  std::string type = "application/octet-stream";
  HKEY opened = nullptr;
  if (!extensionWithDot.empty() && RegOpenKeyExA(HKEY_CLASSES_ROOT, extensionWithDot.c_str(), 0,
                                                 KEY_READ, &opened) == ERROR_SUCCESS) {
    const RegKey key(opened);
    char value[256];
    // One byte is held back for the terminator written below, since a stored string need not end
    // in one.
    DWORD size = sizeof value - 1;
    DWORD kind = 0;
    if (RegQueryValueExA(key.Get(), "Content Type", nullptr, &kind, reinterpret_cast<BYTE*>(value),
                         &size) == ERROR_SUCCESS &&
        kind == REG_SZ && size > 0) {
      value[size] = '\0';
      type = value;
    }
  }
  // Misses are cached too, with the octet-stream default.
  if (contentTypes.size() < kMaxCachedTypes) contentTypes.emplace(extensionWithDot, type);
  return type;
}
