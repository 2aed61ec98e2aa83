#pragma once

#include <windows.h>

#include <optional>

#include "app/tray_icon.h"
#include "ui/framework/dialog.h"

class ClientApp;

// The hidden main window: owns the tray icon, receives its mouse messages, runs the 100 ms
// clock and answers Windows' end of session. Shown, it is the about box.
class MainDialog : public Dialog {
 public:
  explicit MainDialog(ClientApp& app);
  ~MainDialog() override;

  // Removes the tray icon, runs Quit, then destroys the window.
  void DestroyWindowAndQuit();

  // Icon and tooltip by the feature switches.
  void UpdateTrayIcon();
  void ShowAbout();
  // Any key pressed while the about box shows hides it, whichever of its controls has the
  // focus; true when the key was taken for that.
  bool HideAboutOnKey(const MSG& message);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int notifyCode) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void OnTrayNotify(LPARAM mouseMessage);
  void ShowTrayMenu();
  bool OnSysCommand(WPARAM command);
  void OnShowWindow(bool shown);
  void OnEndSession(bool ending);

  ClientApp& app;
  HICON icon;
  std::optional<TrayIcon> tray;  // from the window's creation until its destruction
  // Sent to all top-level windows when the shell (re)creates its taskbar.
  const UINT taskbarCreated;
};
