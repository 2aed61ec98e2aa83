#include "app/session_ports.h"

#include "app/shell_actions.h"
#include "config/client_settings.h"

namespace {

constexpr char kCockpitPage[] = "https://www.tolvane.net/cockpit/";

}  // namespace

bool ClientKeepaliveSender::Start(const std::string& /*url*/) {
  return false;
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
