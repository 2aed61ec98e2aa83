#pragma once

#include <memory>
#include <optional>
#include <string>

#include "publish/server_fields.h"
#include "publish/web_index_publisher.h"

struct ClientSettings;
struct WharfLibrary;

// Runs the user's web server through wharf.dll, loaded only while the server runs, and starts
// the builds of the public folder's index. User-interface thread only: the library's sockets
// report to a window of the thread that started it.
class CWebServerControl {
 public:
  // `userDomain` is the users' web domain without the leading dot.
  CWebServerControl(std::string userDomain, WebIndexPublisher::UncertifiedWarning warnUncertified);
  ~CWebServerControl();
  CWebServerControl(const CWebServerControl&) = delete;
  CWebServerControl& operator=(const CWebServerControl&) = delete;

  // Brings the server up (restarting a running one with the current settings) or down as the
  // two switches ask, and starts an index build when one is due.
  void Update(ClientSettings& settings);

  // What the next LoadAndStart passes to the library.
  void SetFields(const ServerFields& fields) { this->fields = fields; }
  const ServerFields& Fields() const { return fields; }
  // 0 when the library or one of its exports is missing, else 1, even when the start failed.
  int LoadAndStart();
  // 0 when no library is loaded; else stops the server, unloads the library and returns 1 when
  // the library confirmed the stop.
  int Stop();
  int IsRunning() const;
  int ConnectionCount() const;

  // The keepalive's report on the server and the published index; empty while it is down.
  std::string KeepaliveQuery(const ClientSettings& settings) const;

  WebIndexPublisher& Index() { return index; }

 private:
  std::string userDomain;
  ServerFields fields;
  std::unique_ptr<WharfLibrary> library;
  WebIndexPublisher index;
};

// Size and local modification time of a published index file; nothing when it does not exist.
std::optional<IndexFileStatus> PublishedIndexStatus(const std::string& path);
