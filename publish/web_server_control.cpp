#include "publish/web_server_control.h"

void CWebServerControl::Update(const ClientSettings& /*settings*/) {}

int CWebServerControl::Stop() {
  return 0;
}
