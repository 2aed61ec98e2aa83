#pragma once

#include <windows.h>

#include <memory>

#include "config/client_settings.h"
#include "config/log_file.h"
#include "dialup/ras_link.h"
#include "isdn/capi_binding.h"
#include "publish/web_server_control.h"
#include "ui/framework/application.h"
#include "ui/framework/handles.h"

class MainDialog;

// The application object: owns every long-lived part of the program, builds them up in
// InitInstance and takes them down in Quit and ExitInstance.
class ClientApp : public Application {
 public:
  ClientApp();
  ~ClientApp() override;

  const ClientSettings& Settings() const { return settings; }
  bool IsSettingsSheetOpen() const { return settingsSheetOpen != 0; }

  // Stops what runs and ends the message loop. Safe to call more than once.
  void Quit();
  // Tray menu commands.
  void OnCommand(int id);
  void OpenSettings();
  // One step of the session clock, every 100 ms.
  void OnClockTick();
  void OnQueryEndSession();
  void OnEndSession(bool ending);

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  void OnThreadMessage(const MSG& message) override;

 private:
  bool TakeInstanceMutex();
  void WakeFirstInstance();
  void RunWelcomeOrStartupNotices();
  void SaveState();

  void ToggleVeltrix();
  void ToggleOnline();
  void ToggleServer();
  void PlayAboutSound();
  void OpenOnlineHelp();
  void ShowConnectionStatus();

  void OnIsdnCall(LPARAM callNotice);
  void OnAckDone(LPARAM request);
  void OnKeepaliveDone(LPARAM request);

  // Construction order is the order the parts are built; destruction runs backwards.
  ClientSettings settings;
  RasLink rasLink;
  CCapiBinding capi;
  LogFile log;
  KernelHandle instanceMutex;
  std::unique_ptr<CWebServerControl> webServer;
  std::unique_ptr<MainDialog> mainDialog;
  int settingsSheetOpen = 0;
  // 1 while the program considers the PC online.
  int believedOnline = 0;
};
