/*
 * Wraps a resource-template dialog, modal or modeless, around one object. DialogProc links the
 * window to the object through the pointer passed with WM_INITDIALOG and stored in DWLP_USER. It
 * then routes every later message through Dispatch to the virtual handlers, and unlinks at
 * WM_NCDESTROY. Dispatch turns OnMessage's handled flag and result into the dialog-procedure
 * return convention. Close ends a modal dialog but only hides a modeless one, which stays in
 * existence until Destroy or the destructor.
 */
#include "ui/framework/dialog.h"

namespace {

// Messages whose dialog-procedure return value is the result itself instead of a TRUE/FALSE
// "handled" flag with the result in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
  switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
      return true;
    default:
      return false;
  }
}

}  // namespace

Dialog::~Dialog() {
  Destroy();
}

bool Dialog::Create(HWND parent) {
  // A second Create is a no-op while the window exists.
  if (window) return true;
  modal = false;
  // WM_INITDIALOG is handled inside this call, and DialogProc sets window there, so the check
  // below shows whether creation succeeded.
  CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), parent, DialogProc,
                     reinterpret_cast<LPARAM>(this));
  return window != nullptr;
}

INT_PTR Dialog::RunModal(HWND parent) {
  // The flag decides whether Close ends the dialog or hides it.
  modal = true;
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), parent,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

void Dialog::Destroy() {
  // window is cleared at WM_NCDESTROY by DialogProc, not here. When this runs from the destructor,
  // the derived parts are already gone, so only Dialog's own handlers see the destruction
  // messages.
  if (window) DestroyWindow(window);
}

void Dialog::Close(INT_PTR code) {
  if (modal) {
    EndDialog(window, code);
  } else {
    // The window is hidden, not destroyed, so Exists stays true and a later Create returns at
    // once.
    ShowWindow(window, SW_HIDE);
  }
}

void Dialog::OnCommand(int id, int /*notifyCode*/) {
  if (id == IDOK || id == IDCANCEL) Close(id);
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Dialog*>(lParam);
    // Stored before OnInitDialog so that messages sent during it already find the object.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    self->window = window;
    return self->OnInitDialog();
  }
  auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages sent before WM_INITDIALOG (WM_SETFONT ...) have no object yet.
  if (!self) return FALSE;
  INT_PTR handled = self->Dispatch(message, wParam, lParam);
  // Unlinked only after dispatch, so handlers still see WM_NCDESTROY with Handle() set; afterwards
  // Exists is false and Destroy does nothing.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->window = nullptr;
  }
  return handled;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // LOWORD carries the control or menu id and HIWORD the notification code. Every WM_COMMAND
    // counts as handled.
    OnCommand(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  LRESULT result = 0;
  if (!OnMessage(message, wParam, lParam, result)) return FALSE;
  if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
  // For ordinary messages the result goes into DWLP_MSGRESULT and TRUE only says the message was
  // handled.
  SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
  return TRUE;
}
