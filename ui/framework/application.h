#pragma once

#include <windows.h>

#include "base/handles.h"

// The program's application object: instance initialisation, the message loop and instance
// exit. Thread messages (posted without a window) go to OnThreadMessage, also while a modal
// dialog, message box or menu runs its own loop.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // InitInstance; when it returned true, the message loop and then ExitInstance.
  int Run();

 protected:
  virtual bool InitInstance() = 0;
  // Runs after the message loop; returns the process exit code.
  virtual int ExitInstance() { return exitCode; }
  virtual void OnThreadMessage(const MSG& message) = 0;
  // A message for a window of this thread before the dialog manager sees it; true when it was
  // handled, so it goes no further.
  virtual bool PreTranslateInput(const MSG& /*message*/) { return false; }

  // Common controls for the dialogs.
  static void InitCommonControls();
  // Loads the rich edit library for the life of the process.
  void InitRichEdit();

  HWND MainWindow() const { return mainWindow; }
  void SetMainWindow(HWND window) { mainWindow = window; }

 private:
  static LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam);
  bool PreTranslate(MSG& message);

  HWND mainWindow = nullptr;
  HHOOK messageFilter = nullptr;
  ModuleHandle richEdit;
  int exitCode = 0;
};
