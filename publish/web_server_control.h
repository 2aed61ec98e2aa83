#pragma once

#include "config/client_settings.h"

// Runs the user's web server through the HTTP server library.
class CWebServerControl {
 public:
  // Brings the server up or down as the settings ask.
  void Update(const ClientSettings& settings);
  // Stops the server and unloads the library; 1 when the library confirmed the stop.
  int Stop();
};
