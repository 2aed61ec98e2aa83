#pragma once

#include <windows.h>

// A dialog built from a resource template, modal or modeless. Derived classes answer messages
// in OnMessage by dispatching to short named handlers.
class Dialog {
 public:
  explicit Dialog(int templateId) : templateId(templateId) {}
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Modeless: creates the window (hidden unless the template says WS_VISIBLE).
  bool Create(HWND parent);
  // Modal: runs the dialog's own loop and returns what Close was given, or -1 on failure.
  INT_PTR RunModal(HWND parent);
  void Destroy();

  HWND Handle() const { return window; }
  bool Exists() const { return window != nullptr; }

 protected:
  // The value WM_INITDIALOG returns: true lets the system set the focus.
  virtual bool OnInitDialog() { return true; }
  // Commands of controls and menus. By default OK and Cancel close the dialog.
  virtual void OnCommand(int id, int notifyCode);
  // Any other message: return true when handled and put the message's result into `result`;
  // false leaves the message to the system's default dialog handling.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Ends a modal dialog with `code`; hides a modeless one.
  void Close(INT_PTR code);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  int templateId;
  HWND window = nullptr;
  bool modal = false;
};
