#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/framework/handles.h"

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

  HINSTANCE Instance() const { return instance; }
  // The executable's base name without extension.
  const std::string& AppName() const { return appName; }
  // The folder of the executable, without a trailing backslash.
  const std::string& ExecutableFolder() const { return exeFolder; }
  // "Software\<company>\<AppName>" under HKEY_CURRENT_USER, once SetRegistryKey ran.
  const std::string& ProfileKeyPath() const { return profileKeyPath; }

 protected:
  virtual bool InitInstance() = 0;
  // Runs after the message loop; returns the process exit code.
  virtual int ExitInstance() { return exitCode; }
  virtual void OnThreadMessage(const MSG& message) = 0;

  // Common controls for the dialogs.
  static void InitCommonControls();
  // Loads the rich edit library for the life of the process.
  bool InitRichEdit();
  void SetRegistryKey(std::string_view company);

  HWND MainWindow() const { return mainWindow; }
  void SetMainWindow(HWND window) { mainWindow = window; }

 private:
  static LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam);
  bool PreTranslate(MSG& message);

  HINSTANCE instance;
  std::string appName;
  std::string exeFolder;
  std::string profileKeyPath;
  HWND mainWindow = nullptr;
  HHOOK messageFilter = nullptr;
  ModuleHandle richEdit;
  int exitCode = 0;
};
