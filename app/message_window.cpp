#include "app/message_window.h"

#include <richedit.h>

#include "app/signal_reaction.h"
#include "app/thread_messages.h"
#include "resources/resource_ids.h"

namespace {

// Title while hidden. The window is kept for the life of the program, and a hidden window
// titled like the main window would be found instead of it by a second start or the setup.
constexpr char kHiddenTitle[] = "Tolvane Message";

}  // namespace

MessageWindow::MessageWindow() : Dialog(IDD_MESSAGE_WINDOW) {}

bool MessageWindow::Show(HWND owner, const std::string& caption, const std::string& text,
                         bool backslashN) {
  if (!Exists() && !Create(owner)) return false;
  HWND control = GetDlgItem(Handle(), IDC_MESSAGE_TEXT);
  ShowWindow(Handle(), SW_SHOWNORMAL);
  SetWindowTextA(control, MessageWindowText(text, backslashN).c_str());
  SetWindowTextA(Handle(), caption.c_str());
  // The dialog manager selects all text of a focused edit control; a message reads from its
  // start.
  SendMessageA(control, EM_SETSEL, 0, 0);
  SendMessageA(control, EM_SCROLLCARET, 0, 0);
  // Nobody clicked the tray program, so the message would otherwise open behind the active
  // program.
  SetForegroundWindow(Handle());
  return true;
}

bool MessageWindow::OnInitDialog() {
  HWND control = GetDlgItem(Handle(), IDC_MESSAGE_TEXT);
  SendMessageA(control, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
  SetFocus(GetDlgItem(Handle(), IDOK));
  return false;
}

void MessageWindow::OnCommand(int id, int /*notifyCode*/) {
  if (id != IDOK && id != IDCANCEL) return;
  // Retitled first, so the window is never hidden under the main window's title.
  SetWindowTextA(Handle(), kHiddenTitle);
  Close(id);
}

bool MessageWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& /*result*/) {
  // Shown with the caption "Tolvane", this window may be what a second start finds and wakes;
  // the main window is meant.
  if (message == WM_TRAY_NOTIFY) {
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) PostMessageA(owner, message, wParam, lParam);
    return true;
  }
  return false;
}
