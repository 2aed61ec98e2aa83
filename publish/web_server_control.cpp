#include "publish/web_server_control.h"

// NOT BUILT: loading wharf.dll and starting or stopping the server; the settings are not acted on.
void CWebServerControl::Update(const ClientSettings& /*settings*/) {}

// NOT BUILT: stopping the server; there is none to stop, and no library confirms it.
int CWebServerControl::Stop() {
  return 0;
}
