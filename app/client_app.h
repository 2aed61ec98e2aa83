#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/signal_reaction.h"
#include "base/handles.h"
#include "config/client_settings.h"
#include "config/log_file.h"
#include "dialup/online_session.h"
#include "dialup/ras_link.h"
#include "isdn/capi_binding.h"
#include "publish/web_server_control.h"
#include "ui/framework/application.h"

class MainDialog;
class MessageWindow;
class SplashWindow;

// The application object: owns every long-lived part of the program, builds them up in
// InitInstance and takes them down in Quit and ExitInstance.
class ClientApp : public Application, private SignalActions {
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

  // A command word of the service with its argument, from a signal or an acknowledgement answer.
  void RunCommand(const std::string& word, const std::string& argument);
  // Program and sound of an event of the online session ("GoOnline_Pre" ... "FKGoOffline_Post").
  void RunEventActions(const std::string& eventName);
  // Sent at once while the PC is believed online, else counted in AcknowledgeCounter.
  void RequestAcknowledgement() override;
  // inLine 0: starts a worker and returns 1; inLine 1: runs the exchange here and returns its
  // complete flag; 0 when nothing was sent.
  int SendAcknowledgement(int inLine);
  // The message window with its caption and text; plays the news sound.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  // Full paths of plug-ins that do not declare themselves certified.
  void WarnAboutUncertifiedPlugins(const std::vector<std::string>& paths);

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  void OnThreadMessage(const MSG& message) override;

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

  void OnIsdnCall(LPARAM callNotice);
  void OnAckDone(LPARAM request);
  void OnKeepaliveDone(LPARAM request);

  void ShowStartupNotices();
  bool ValidateContentItems();
  void ShowMessageWindow(const std::string& caption, const std::string& text, bool backslashN);

  // What a signal sets off.
  void StartProgram(const std::string& path, const std::string& parameters) override;
  void PlaySoundFile(const std::string& path) override;
  void PlayDataSound(const std::string& name) override;
  void PostWizardSignal(int code) override;
  void GoOnline() override;
  void FKGoOnline() override;
  void GoOffline() override;
  void FKGoOffline() override;
  void ShowModalMessageBox(const std::string& caption, const std::string& text) override;
  void ShowSplash(const std::string& itemIds) override;

  // Construction order is the order the parts are built; destruction runs backwards.
  ClientSettings settings;
  RasLink rasLink;
  CCapiBinding capi;
  LogFile log;
  KernelHandle instanceMutex;
  std::unique_ptr<CWebServerControl> webServer;
  std::unique_ptr<MainDialog> mainDialog;
  std::unique_ptr<SplashWindow> splashWindow;    // created on first use
  std::unique_ptr<MessageWindow> messageWindow;  // created on first use
  OnlineSession session;
  // The activation wizard while it runs; it hears of every signal.
  HWND wizardWindow = nullptr;
  int settingsSheetOpen = 0;
  // 1 while the program considers the PC online.
  int believedOnline = 0;
};
