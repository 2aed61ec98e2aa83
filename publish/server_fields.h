#pragma once

// What the web server is started with, derived from the settings, and the texts other parts
// show or send about it. No Win32 here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "publish/web_index.h"

struct ClientSettings;

inline constexpr int kWebServerPort = 80;
inline constexpr char kPrivatePrefix[] = "/privat";

// The eight texts and the port of the library's ServerProperties, in the record's order.
struct ServerFields {
  int port = kWebServerPort;
  std::string hostName;
  std::string publicRoot;
  std::string privateRoot;
  std::string credentials;
  std::string accountName;
  std::string privatePrefix;
  std::string siteAddress;
  std::string logFolder;
};

// `userDomain` is the users' web domain without the leading dot ("tolvane.net"); `logFolder`
// ends in a backslash. `portOverride` is the text of TOLVANE_WEB_PORT when set.
ServerFields ServerFieldsFromSettings(const ClientSettings& settings, std::string_view userDomain,
                                      std::string_view logFolder,
                                      std::optional<std::string_view> portOverride);

// Base64 of "user:password" in one line; empty (nobody gets in) when either part is empty.
std::string ExpectedCredentials(std::string_view user, std::string_view password);

// A port number 1 to 65535 in decimal digits only; anything else is not a port.
std::optional<int> ParsePort(std::string_view text);

// Both switches of the web-server feature on.
bool WebServerWanted(const ClientSettings& settings);

// The connection status line: "Webserver läuft (N Connections)" while both switches are on and
// the control exists, whether or not the start succeeded; otherwise empty.
std::string WebServerStatusLine(const ClientSettings& settings, bool controlExists,
                                int connectionCount);

// Size and local modification time of the published index.
struct IndexFileStatus {
  IndexTime modified;
  std::int64_t size = 0;
};

// The keepalive's part about the web server, empty unless the server runs:
// "&indexdate=...&indexsize=..." when the index check is on (empty values while the file is
// missing), then "&openprocs=N".
std::string KeepaliveServerQuery(const ClientSettings& settings, bool serverRunning,
                                 const std::optional<IndexFileStatus>& index, int connectionCount);
