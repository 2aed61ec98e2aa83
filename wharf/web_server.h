#pragma once

#include <winsock2.h>

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/handles.h"
#include "wharf/absent_name_cache.h"
#include "wharf/access_log.h"
#include "wharf/limits.h"
#include "wharf/small_file_cache.h"

class CPluginManager;
class CRequestSocket;
class CWebServer;

// What a running server needs from the properties, prepared by the start sequence.
struct ServerConfig {
  int port = 80;
  std::string hostName;
  std::string publicRoot;
  std::string privateRoot;
  std::string credentials;
  std::string privatePrefix;
  std::string siteAddress;
  std::string logFolder;
  std::size_t maxConnections = wharf_limits::kMaxConnections;
  std::size_t maxConnectionsPerAddress = wharf_limits::kMaxConnectionsPerAddress;
  unsigned requestTimeoutMs = wharf_limits::kRequestTimeoutMs;
  unsigned crowdedRequestTimeoutMs = wharf_limits::kCrowdedRequestTimeoutMs;
  unsigned sendStallTimeoutMs = wharf_limits::kSendStallTimeoutMs;
};

class CListenSocket {
 public:
  explicit CListenSocket(CWebServer& server) : server(server) {}
  // Socket error code, or 0 when listening.
  int Listen(HWND window, UINT message, int port);
  SOCKET Get() const { return socket.Get(); }

 private:
  CWebServer& server;
  SocketHandle socket;
};

class CWebServer {
 public:
  CWebServer(ServerConfig config, CPluginManager* plugins, HINSTANCE instance);
  ~CWebServer();
  CWebServer(const CWebServer&) = delete;
  CWebServer& operator=(const CWebServer&) = delete;

  // Creates the notification window and the listening socket; socket error code or 0.
  int Start();
  bool IsListening() const { return listener != nullptr; }
  int ConnectionCount() const { return static_cast<int>(connections.size()); }

  const ServerConfig& Config() const { return config; }
  CPluginManager* Plugins() const { return plugins; }
  bool Icons() const { return icons; }
  // True when a resolved public path reaches into the private root, which happens only when the
  // private root lies inside the public one (another spelling, a short name, "//privat").
  bool ReachesPrivateRoot(const std::string& localPath) const;
  std::string ContentType(const std::string& extensionWithDot);
  AccessLog& Log() { return accessLog; }
  SmallFileCache& FileCache() { return fileCache; }
  AbsentNameCache& AbsentNames() { return absentNames; }
  // Asks for another writable notification without waiting for the network.
  void WakeForWriting(SOCKET s);
  HWND Window() const { return window; }

  static constexpr UINT kSocketMessage = WM_USER + 1;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnSocketEvent(SOCKET s, WORD event);
  void OnAccept();
  // False when every connection in the way is busy answering.
  bool MakeRoomFor(const std::string& clientAddress);
  void OnTimer();

  ServerConfig config;
  CPluginManager* plugins;
  HINSTANCE instance;
  bool icons = false;
  // Long form of the private root when it lies inside the public root, else empty.
  std::string nestedPrivateRoot;
  HWND window = nullptr;
  std::unique_ptr<CListenSocket> listener;
  AccessLog accessLog;
  SmallFileCache fileCache{wharf_limits::kMaxCachedFile, wharf_limits::kFileCacheTotal};
  AbsentNameCache absentNames{wharf_limits::kAbsentNameFolders,
                              wharf_limits::kAbsentNamesPerFolder};
  // Declared after the log: destroyed first, so the log is written after the last answer.
  std::unordered_map<SOCKET, std::unique_ptr<CRequestSocket>> connections;
  std::uint64_t acceptedCount = 0;
  std::map<std::string, std::string> contentTypes;
};

// The path with short (8.3) names expanded; unchanged when that fails.
std::string LongPath(const std::string& path);
