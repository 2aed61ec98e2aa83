#pragma once

#include <string>
#include <string_view>

#include "app/signal_reaction.h"
#include "dialup/session_ports.h"

struct ClientSettings;

// What the online session acts through in the running program, besides the Remote Access
// binding and the clock.

// NOT BUILT: the keepalive worker; no keepalive can be started, so each one counts as failed.
class ClientKeepaliveSender final : public KeepaliveSender {
 public:
  bool Start(const std::string& url) override;
  bool WorkerRunning() override { return false; }
};

// NOT BUILT: the acknowledgement exchange; owed acknowledgements stay counted until it sends
// them.
class ClientAcknowledgements final : public AcknowledgementPort {
 public:
  void SendOwed() override {}
  void OnTick(bool) override {}
};

// NOT BUILT: the web-server control's state; the server is reported as not running.
class ClientWebServerState final : public WebServerState {
 public:
  bool Running() override { return false; }
  int ConnectionCount() override { return 0; }
  std::optional<IndexFileStamp> IndexFile(const std::string&) override { return std::nullopt; }
};

// Event actions, sounds and the cockpit page, carried out by the shell.
class ClientSessionActions final : public SessionActions, private ConfiguredActions {
 public:
  explicit ClientSessionActions(const ClientSettings& settings) : settings(settings) {}
  void RunEvent(std::string_view eventName) override;
  void PlaySoundFile(const std::string& path) override;
  void PlayDataSound(const std::string& name) override;
  void OpenCockpitPage() override;

 private:
  void StartProgram(const std::string& path, const std::string& parameters) override;

  const ClientSettings& settings;
};

// NOT BUILT: the connection status dialog; nothing is shown.
class ClientStatusView final : public StatusView {
 public:
  bool Exists() override { return false; }
  void Show() override {}
  void SetStatusType(StatusType, int) override {}
  void SetElapsedTime(int64_t) override {}
  void Refresh() override {}
};

// The acknowledgement host of the keepalive; tests will point it at the simulated service.
inline constexpr char kKeepaliveHost[] = "ack.tolvane.net";
