#pragma once

#include <string>

// The persistent settings of the main program. Only the fields the application spine reads
// so far; the settings store fills in every key, the lists and loading/saving.
struct ClientSettings {
  int VeltrixStateActive = 1;
  int OnlineStateActive = 0;
  int ServerStateActive = 0;
  int ConnectionType = 0;
  int LogFileLevel = 1;
  std::string OnlineDUNConnection;

  void Load() {}
  void Save() {}
};
