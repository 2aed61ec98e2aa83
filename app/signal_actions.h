#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/signal_reaction.h"
#include "service/acknowledgement_exchange.h"
#include "service/content_downloads.h"

struct ClientSettings;
class MessageWindow;
class OnlineSession;
class SplashWindow;

// What a signal sets off in the running program: programs and sounds, the message and
// notification windows, the activation wizard, the acknowledgement and the online session.
// Owns the message and notification windows. Carries out what an acknowledgement answer sets off
// as well, and runs its downloads.
class ClientSignalActions final : public SignalActions, public AcknowledgementHost {
 public:
  // owner: the main window, owner of the message window.
  ClientSignalActions(HWND owner, ClientSettings& settings, OnlineSession& session,
                      AcknowledgementExchange& acknowledgement);
  ~ClientSignalActions() override;
  ClientSignalActions(const ClientSignalActions&) = delete;
  ClientSignalActions& operator=(const ClientSignalActions&) = delete;

  // The activation wizard while it runs (null when none); it hears of every signal.
  void SetWizardWindow(HWND window) { wizardWindow = window; }
  bool WizardRunning() const { return wizardWindow != nullptr; }

  // Full paths of plug-ins that do not declare themselves certified.
  void WarnAboutUncertifiedPlugins(const std::vector<std::string>& paths);

  void StartProgram(const std::string& path, const std::string& parameters) override;
  void PlaySoundFile(const std::string& path) override;
  void PlayDataSound(const std::string& name) override;
  void PostWizardSignal(int code) override;
  void RequestAcknowledgement() override;
  void GoOnline() override;
  void FKGoOnline() override;
  void GoOffline() override;
  void FKGoOffline() override;
  void TakeOverTestDial() override;
  // Waits until the user has closed the box; signals that arrive meanwhile are still handled.
  void ShowModalMessageBox(const std::string& caption, const std::string& text) override;
  // The message window with its caption and text; plays the news sound.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  void ShowSplash(const std::string& itemIds) override;

  void RunCommand(const std::string& word, const std::string& argument) override;
  void ShowNews(const std::string& text) override;
  void StartDownload(const std::string& url, const std::string& fileName) override;
  void DeleteContentFile(const std::string& fileName) override;
  int64_t Now() override;
  std::string SystemReport() override;
  std::string CheckContentFile(const std::string& fileName) override;
  void ForgetDownloads() override;

 private:
  void ShowMessageWindow(const std::string& caption, const std::string& text, bool backslashN);

  HWND owner;
  ClientSettings& settings;
  OnlineSession& session;
  AcknowledgementExchange& acknowledgement;
  HWND wizardWindow = nullptr;
  std::unique_ptr<SplashWindow> splashWindow;    // created on first use
  std::unique_ptr<MessageWindow> messageWindow;  // created on first use
  ContentDownloads downloads;
};
