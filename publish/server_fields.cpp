/*
 * Derives the web server's start fields and status texts from ClientSettings. Credentials are
 * Base64 of user:password on one line. The port comes from an optional override text checked by
 * ParsePort. Host and site address are built from the account name and the domain. The status and
 * keepalive helpers return empty text when the server is not wanted or not running.
 */
#include "publish/server_fields.h"

#include <charconv>

#include "config/client_settings.h"
#include "service/base64_encoder.h"

namespace {

constexpr char kSiteScheme[] = "http://";
constexpr int kMaxPort = 65535;
// Credentials travel in one header line, so the encoding has no line breaks.
constexpr std::size_t kUnbrokenLine = 0;

}  // namespace

std::string ExpectedCredentials(std::string_view user, std::string_view password) {
  // Either part empty yields an empty string rather than the encoding of a lone colon.
  if (user.empty() || password.empty()) return {};
  std::string pair(user);
  pair += ':';
  pair += password;
  return Base64Encoder(kUnbrokenLine).Encode(pair);
}

std::optional<int> ParsePort(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars accepts a minus sign, so "-5" parses here and is then rejected by the range test.
  // Trailing text such as "80x", or a value that overflows int, also gives no port.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  if (port < 1 || port > kMaxPort) return {};
  return port;
}

ServerFields ServerFieldsFromSettings(const ClientSettings& settings, std::string_view userDomain,
                                      std::string_view logFolder,
                                      std::optional<std::string_view> portOverride) {
  ServerFields fields;
  fields.publicRoot = settings.ServerPublicDir;
  fields.privateRoot = settings.ServerPrivateDir;
  fields.privatePrefix = kPrivatePrefix;
  fields.credentials = ExpectedCredentials(settings.Serverau, settings.PrivateFolderPassword());
  fields.accountName = settings.User;
  fields.hostName = settings.User + '.' + std::string(userDomain);
  fields.siteAddress = kSiteScheme + fields.hostName;
  fields.logFolder = logFolder;
  // A present but invalid override falls back to port 80, which is also what an absent override
  // leaves through the field's default. For example, "8080" gives 8080 and "0" gives 80.
  if (portOverride) fields.port = ParsePort(*portOverride).value_or(kWebServerPort);
  return fields;
}

bool WebServerWanted(const ClientSettings& settings) {
  return settings.ServerStateActive == 1 && settings.ServerStateWebServerActive == 1;
}

std::string WebServerStatusLine(const ClientSettings& settings, bool controlExists,
                                int connectionCount) {
  if (!controlExists || !WebServerWanted(settings)) return {};
  return "Webserver läuft (" + std::to_string(connectionCount) + " Connections)";
}

std::string KeepaliveServerQuery(const ClientSettings& settings, bool serverRunning,
                                 const std::optional<IndexFileStatus>& index, int connectionCount) {
  if (!serverRunning) return {};
  std::string query;
  // With the index check on, both keys are always sent, even with empty values. For example, a
  // missing file and 3 connections give "&indexdate=&indexsize=&openprocs=3".
  if (settings.ICe != 0) {
    query += "&indexdate=";
    if (index) query += IndexTimeStamp(index->modified);
    query += "&indexsize=";
    if (index) query += std::to_string(index->size);
  }
  query += "&openprocs=" + std::to_string(connectionCount);
  return query;
}
