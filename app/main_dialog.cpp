#include "app/main_dialog.h"

#include "app/client_app.h"
#include "app/thread_messages.h"
#include "app/tray_menu.h"
#include "app/tray_rules.h"
#include "base/handles.h"
#include "resources/resource_ids.h"

namespace {

// The session clock's step.
constexpr UINT kClockTimerId = 1;
constexpr UINT kClockMilliseconds = 100;
// The low four bits of a system command are the system's own.
constexpr WPARAM kSysCommandMask = 0xFFF0;

}  // namespace

MainDialog::MainDialog(ClientApp& app)
    : Dialog(IDD_MAIN_DIALOG),
      app(app),
      icon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP))),
      taskbarCreated(RegisterWindowMessageA("TaskbarCreated")) {}

MainDialog::~MainDialog() {
  DestroyWindowAndQuit();
}

void MainDialog::DestroyWindowAndQuit() {
  tray.reset();
  app.Quit();
  Destroy();
}

bool MainDialog::OnInitDialog() {
  tray.emplace(Handle());
  SetTimer(Handle(), kClockTimerId, kClockMilliseconds, nullptr);
  SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  return true;
}

void MainDialog::UpdateTrayIcon() {
  if (!tray) return;
  const ClientSettings& settings = app.Settings();
  TrayLook look = ChooseTrayLook(
      {settings.VeltrixStateActive, settings.OnlineStateActive, settings.ServerStateActive});
  tray->Set(look.iconId, look.tooltip);
}

void MainDialog::ShowAbout() {
  ShowWindow(Handle(), SW_SHOW);
}

bool MainDialog::HideAboutOnKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !IsWindowVisible(Handle())) return false;
  if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
  ShowWindow(Handle(), SW_HIDE);
  return true;
}

void MainDialog::OnCommand(int id, int notifyCode) {
  if (id == IDOK || id == IDCANCEL) {
    Dialog::OnCommand(id, notifyCode);
  } else {
    app.OnCommand(id);
  }
}

bool MainDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == taskbarCreated) {
    if (tray) tray->Restore();
    return true;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
      ShowWindow(Handle(), SW_HIDE);
      return false;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<LRESULT>(icon);
      return true;
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    // Only another program (the uninstaller) closes it so; the user's ways end in SC_CLOSE.
    case WM_CLOSE:
      app.Quit();
      return false;
    case WM_DESTROY:
      app.Quit();
      return false;
    case WM_SHOWWINDOW:
      OnShowWindow(wParam != FALSE);
      return false;
    case WM_TIMER:
      app.OnClockTick();
      return false;
    case WM_QUERYENDSESSION:
      app.OnQueryEndSession();
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      app.OnEndSession(wParam != FALSE);
      return true;
    case WM_TRAY_NOTIFY:
      OnTrayNotify(lParam);
      return true;
    default:
      return false;
  }
}

// The caption's close button and Alt+F4 close the about box, not the program.
bool MainDialog::OnSysCommand(WPARAM command) {
  if ((command & kSysCommandMask) != SC_CLOSE) return false;
  ShowWindow(Handle(), SW_HIDE);
  return true;
}

void MainDialog::OnShowWindow(bool shown) {
  if (shown) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainDialog::OnTrayNotify(LPARAM mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONDBLCLK:
      SetForegroundWindow(Handle());
      app.OpenSettings();
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu();
      break;
    default:
      break;
  }
}

void MainDialog::ShowTrayMenu() {
  POINT cursor;
  GetCursorPos(&cursor);
  MenuHandle menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TRAY_MENU)));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu.Get(), 0);
  const ClientSettings& settings = app.Settings();
  PrepareTrayMenu(popup, PlanTrayMenu({settings.VeltrixStateActive, settings.OnlineStateActive,
                                       settings.ServerStateActive},
                                      app.IsSettingsSheetOpen()));

  // Without the foreground the menu would not close when the user clicks elsewhere, and
  // without the posted message it would not open a second time (a known shell quirk).
  SetForegroundWindow(Handle());
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, Handle(), nullptr);
  PostMessageA(Handle(), WM_NULL, 0, 0);
}
