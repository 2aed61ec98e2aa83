#include "app/session_ports.h"

#include <cstdlib>

#include "app/shell_actions.h"
#include "config/client_settings.h"
#include "dialup/keepalive_cycle.h"
#include "publish/web_server_control.h"
#include "service/acknowledgement_exchange.h"
#include "service/service_hosts.h"
#include "service/service_workers.h"

namespace {

constexpr char kCockpitPage[] = "https://www.tolvane.net/cockpit/";

}  // namespace

bool ClientKeepaliveSender::Start(const std::string& url) {
  auto request = std::make_unique<ServiceRequest>();
  request->target = url;
  request->verb = ServiceRequest::kGet;
  return workers.StartWorker(RequestKind::Keepalive, std::move(request));
}

bool ClientKeepaliveSender::WorkerRunning() {
  return workers.IsRunning(RequestKind::Keepalive);
}

void ClientAcknowledgements::SendOwed() {
  exchange.SendOwed();
}

void ClientAcknowledgements::OnTick(bool connectedNow) {
  exchange.OnTick(connectedNow);
}

bool ClientWebServerState::Running() {
  return control && control->IsRunning() == 1;
}

int ClientWebServerState::ConnectionCount() {
  return control ? control->ConnectionCount() : 0;
}

std::optional<IndexFileStamp> ClientWebServerState::IndexFile(const std::string& path) {
  const std::optional<IndexFileStatus> status = PublishedIndexStatus(path);
  if (!status) return std::nullopt;
  return IndexFileStamp{IndexTimeStamp(status->modified), static_cast<uint64_t>(status->size)};
}

void ClientSessionActions::RunEvent(std::string_view eventName) {
  RunEventActions(eventName, settings, *this);
}

void ClientSessionActions::PlaySoundFile(const std::string& path) {
  ::PlaySoundFile(path);
}

void ClientSessionActions::PlayDataSound(const std::string& name) {
  ::PlayDataSound(name);
}

void ClientSessionActions::OpenCockpitPage() {
  ::StartProgram(kCockpitPage, "");
}

void ClientSessionActions::StartProgram(const std::string& path, const std::string& parameters) {
  ::StartProgram(path, parameters);
}

std::string KeepaliveHost() {
  return HostWithPort(AcknowledgementEndpoint());
}

int KeepalivePeriodSeconds() {
  const char* value = std::getenv(kKeepalivePeriodVariable);
  return value ? KeepalivePeriodFromOverride(value) : kKeepalivePeriodSeconds;
}
