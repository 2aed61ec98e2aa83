#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "app/session_ports.h"
#include "base/handles.h"
#include "base/module_path.h"
#include "config/client_settings.h"
#include "config/file_log_sink.h"
#include "config/log_file.h"
#include "config/registry_profile_store.h"
#include "dialup/online_session.h"
#include "dialup/ras_link.h"
#include "dialup/session_clock.h"
#include "dialup/system_clock.h"
#include "isdn/capi_binding.h"
#include "publish/web_server_control.h"
#include "service/acknowledgement_exchange.h"
#include "service/service_workers.h"
#include "ui/framework/application.h"

class ClientSignalActions;
class MainDialog;

// The application object: owns every long-lived part of the program, builds them up in
// InitInstance and takes them down in Quit and ExitInstance. What a signal sets off is
// ClientSignalActions' work.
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
  // The main window's 100 ms timer.
  void OnClockTick();
  void OnQueryEndSession();
  void OnEndSession(bool ending);

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  void OnThreadMessage(const MSG& message) override;
  bool PreTranslateInput(const MSG& message) override;

 private:
  bool TakeInstanceMutex();
  void WakeFirstInstance();
  void RunWelcomeOrStartupNotices();
  void RunWelcomeStep();
  void SaveState();
  // Hands the CAPI binding what its thread takes at start, then starts it.
  void StartCapi();

  void ToggleVeltrix();
  void ToggleOnline();
  void ToggleServer();
  void PlayAboutSound();
  void OpenOnlineHelp();
  void ShowConnectionStatus();
  // Stands in for what this version does not have yet.
  void TellNotBuilt(const char* text);

  void OnIsdnCall(LPARAM callNotice);
  void OnAckDone(LPARAM request);
  void OnKeepaliveDone(LPARAM request);

  void ShowStartupNotices();
  static int64_t SecondsSince1970();
  bool ValidateContentItems();

  // Construction order is the order the parts are built; destruction runs backwards.
  RegistryProfileStore profileStore{RegistryProfileStore::RunningProgramName()};
  ClientSettings settings{ProgramFolder()};
  RasLink rasLink;
  std::optional<CCapiBinding> capi;  // loaded once the instance mutex is taken
  FileLogSink logSink{LogPathFor(ExecutablePath())};
  LogFile log{logSink};
  KernelHandle instanceMutex;
  std::unique_ptr<CWebServerControl> webServer;
  std::unique_ptr<MainDialog> mainDialog;
  SystemClock clock;
  ServiceWorkers serviceWorkers{SecondsSince1970, GetCurrentThreadId()};
  AcknowledgementExchange acknowledgement{settings, profileStore, serviceWorkers};
  ClientKeepaliveSender keepaliveSender{serviceWorkers};
  ClientAcknowledgements sessionAcknowledgements{acknowledgement};
  ClientWebServerState webServerState{webServer};
  ClientSessionActions sessionActions{settings};
  ClientStatusView statusView;
  OnlineSession session{{settings, log, clock, rasLink, keepaliveSender, sessionAcknowledgements,
                         webServerState, sessionActions, statusView, KeepaliveHost(),
                         KeepalivePeriodSeconds()}};
  SessionClock sessionClock{session};
  std::unique_ptr<ClientSignalActions> signalActions;  // once the main window exists
  int settingsSheetOpen = 0;
};
