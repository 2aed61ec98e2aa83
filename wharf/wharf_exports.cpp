// The six entry points of wharf.dll and the library's one global state.

#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/text.h"
#include "plugins/plugin_registry.h"
#include "wharf/plugin_manager.h"
#include "wharf/server_properties.h"
#include "wharf/target_rules.h"
#include "wharf/web_server.h"

namespace {

// Holds the properties exactly as ServerSetProperties copied them; ServerStart derives a
// ServerConfig from them. lastError is what ServerGetErrorMsg returns.
struct LibraryState {
  int port = 80;
  std::string hostName;
  std::string publicRoot;
  std::string privateRoot;
  std::string credentials;
  std::string accountName;
  std::string privatePrefix;
  std::string siteAddress;
  std::string logFolder;
  std::string lastError;
  std::unique_ptr<CWebServer> server;
  std::unique_ptr<CPluginManager> plugins;
};

HINSTANCE libraryInstance = nullptr;
LibraryState* state = nullptr;

// Full-path resolution of a root; one or two characters (such as "C:") are taken unchanged.
std::string PrepareRoot(const std::string& root) {
  if (root.size() <= 2) return root;
  // "D:\web\" becomes "D:\web" before resolution, while "C:\" keeps its backslash.
  const std::string trimmed = TrimRootBackslash(root);
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(trimmed.c_str(), MAX_PATH, full, nullptr);
  // A result that does not fit gives back the trimmed root unresolved.
  if (length == 0 || length >= MAX_PATH) return trimmed;
  return std::string(full, length);
}

// Test runs shorten the limits through the environment; the defaults are the shipped values.
template <typename T>
void OverrideFromEnvironment(const char* name, T& value) {
  char text[32];
  // 0 means the variable is unset. A value of 32 bytes or more returns the size it needs, so it is
  // ignored.
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
  if (length == 0 || length >= sizeof text) return;
  // Text that is not a number parses as 0; zero or negative values keep the default. "50" sets 50,
  // "0" keeps the default.
  const long parsed = std::strtol(text, nullptr, 10);
  if (parsed > 0) value = static_cast<T>(parsed);
}

// A null source becomes empty. An allocation failure becomes false, so no exception leaves the C
// entry points.
bool Copy(std::string& target, const char* source) {
  try {
    target = source != nullptr ? source : "";
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

extern "C" {

int ServerSetProperties(const ServerProperties* properties) {
  if (state == nullptr || properties == nullptr) return 0;
  state->port = properties->port;
  // The && chain stops at the first failed copy, so the fields after it keep their earlier values;
  // the bool becomes 1 or 0.
  return Copy(state->hostName, properties->hostName) &&
         Copy(state->publicRoot, properties->publicRoot) &&
         Copy(state->privateRoot, properties->privateRoot) &&
         Copy(state->credentials, properties->credentials) &&
         Copy(state->accountName, properties->accountName) &&
         Copy(state->privatePrefix, properties->privatePrefix) &&
         Copy(state->siteAddress, properties->siteAddress) &&
         Copy(state->logFolder, properties->logFolder);
}

int ServerStart() {
  if (state == nullptr) return 0;
  // Host name and credentials may be empty; these four may not.
  if (state->logFolder.empty() || state->publicRoot.empty() || state->privateRoot.empty() ||
      state->privatePrefix.empty()) {
    return 0;
  }
  try {
    // A second start replaces the running server instead of leaking its sockets.
    state->server.reset();
    // The plugins go after the server, which holds a raw pointer to them.
    state->plugins.reset();
    // The host name is lowercased once here, and the server gets the lowered form.
    state->hostName = LowerAsciiText(state->hostName);
    state->plugins = CPluginManager::Build(PluginFolderBesideExecutable());
    ServerConfig config;
    config.port = state->port;
    config.hostName = state->hostName;
    config.publicRoot = PrepareRoot(state->publicRoot);
    config.privateRoot = PrepareRoot(state->privateRoot);
    config.credentials = state->credentials;
    config.privatePrefix = state->privatePrefix;
    config.siteAddress = state->siteAddress;
    config.logFolder = state->logFolder;
    OverrideFromEnvironment("WHARF_MAX_CONNECTIONS", config.maxConnections);
    OverrideFromEnvironment("WHARF_REQUEST_TIMEOUT_MS", config.requestTimeoutMs);
    OverrideFromEnvironment("WHARF_CROWDED_REQUEST_TIMEOUT_MS", config.crowdedRequestTimeoutMs);
    OverrideFromEnvironment("WHARF_SEND_STALL_TIMEOUT_MS", config.sendStallTimeoutMs);
    state->server =
        std::make_unique<CWebServer>(std::move(config), state->plugins.get(), libraryInstance);
    // After a failed Start the server object stays, but IsListening is false, so ServerIsRunning
    // and ServerGetConnectionCount report 0.
    const int error = state->server->Start();
    if (error == 0) return 1;
    // An address in use clears lastError. Any other error stores a message naming the port.
    if (error == WSAEADDRINUSE) {
      state->lastError.clear();
    } else {
      char text[256];
      std::snprintf(text, sizeof text,
                    "Port %d kann nicht verwendet werden!\n\nStellen Sie sicher, dass TCP/IP "
                    "richtig konfiguriert ist und keine anderen Programme diesen Port verwenden!",
                    state->port);
      state->lastError = text;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ServerStop() {
  if (state == nullptr) return 1;
  state->server.reset();
  state->plugins.reset();
  return 1;
}

int ServerIsRunning() {
  return state != nullptr && state->server != nullptr && state->server->IsListening() ? 1 : 0;
}

char* ServerGetErrorMsg(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  const std::string& text = state != nullptr ? state->lastError : std::string();
  // One byte is kept for the terminator: a size of 1 yields an empty string.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

int ServerGetConnectionCount() {
  if (state == nullptr || state->server == nullptr || !state->server->IsListening()) return 0;
  return state->server->ConnectionCount();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    libraryInstance = instance;
    WSADATA data;
    // WinSock is started once per load and cleaned up on detach, or right away if the state cannot
    // be allocated.
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
    state = new (std::nothrow) LibraryState;
    if (state == nullptr) {
      WSACleanup();
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    // Deleting the state destroys any running server and its plugins with it.
    delete state;
    state = nullptr;
    WSACleanup();
  }
  return TRUE;
}

}  // extern "C"
