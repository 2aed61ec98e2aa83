#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/signal_reaction.h"
#include "dialup/session_ports.h"

struct ClientSettings;
class AcknowledgementExchange;
class CWebServerControl;
class ServiceWorkers;

// What the online session acts through in the running program, besides the Remote Access
// binding and the clock.

// Keepalives run on the service workers; their answers come back as WM_KEEPALIVE_DONE.
class ClientKeepaliveSender final : public KeepaliveSender {
 public:
  explicit ClientKeepaliveSender(ServiceWorkers& workers) : workers(workers) {}
  bool Start(const std::string& url) override;
  bool WorkerRunning() override;

 private:
  ServiceWorkers& workers;
};

class ClientAcknowledgements final : public AcknowledgementPort {
 public:
  explicit ClientAcknowledgements(AcknowledgementExchange& exchange) : exchange(exchange) {}
  void SendOwed() override;
  void OnTick(bool connectedNow) override;

 private:
  AcknowledgementExchange& exchange;
};

// The web server as far as the keepalive reports it. The control exists from start-up until
// Quit; without it the server does not run.
class ClientWebServerState final : public WebServerState {
 public:
  explicit ClientWebServerState(const std::unique_ptr<CWebServerControl>& control)
      : control(control) {}
  bool Running() override;
  int ConnectionCount() override;
  std::optional<IndexFileStamp> IndexFile(const std::string& path) override;

 private:
  const std::unique_ptr<CWebServerControl>& control;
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

// The acknowledgement host, "host" or "host:port", as the keepalive URL names it.
std::string KeepaliveHost();
// The keepalive period, shortened only when tests or the demo ask for it.
int KeepalivePeriodSeconds();
