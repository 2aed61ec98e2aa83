#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

// The program's one icon in the taskbar's notification area. Mouse messages arrive at the
// owner window as WM_TRAY_NOTIFY.
class TrayIcon {
 public:
  // The shell's call; tests pass a recorder.
  using Notifier = BOOL(WINAPI*)(DWORD action, NOTIFYICONDATAA* data);

  explicit TrayIcon(HWND owner, Notifier notify = Shell_NotifyIconA)
      : owner(owner), notify(notify) {}
  ~TrayIcon() { Set(0, ""); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Any change is a delete followed by an add. Id 0 removes the icon.
  void Set(int iconId, const std::string& tooltip);
  // After the shell restarted (its taskbar is new and empty): add the current icon again.
  void Restore();

  int CurrentIconId() const { return iconId; }

 private:
  void Notify(DWORD action);

  HWND owner;
  Notifier notify;
  int iconId = 0;
  std::string tooltip;
};
