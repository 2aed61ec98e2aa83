/*
 * Entry point: the application object runs, and Run's result becomes the process exit code.
 */
#include <windows.h>

#include "app/client_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ClientApp app;
  return app.Run();
}
