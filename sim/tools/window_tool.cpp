// tolvane-window: lets scripts see and close a program's window under Wine.
//   tolvane-window [--desktop NAME] wait TITLE SECONDS   waits until a window TITLE exists
//   tolvane-window [--desktop NAME] close TITLE SECONDS  posts WM_CLOSE, waits for its process
// A virtual desktop of Wine is a desktop of its own; --desktop looks there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/handles.h"

namespace {

constexpr DWORD kPollMs = 100;

HWND WaitForWindow(const char* title, DWORD deadline) {
  for (;;) {
    if (HWND window = FindWindowA(nullptr, title)) return window;
    if (GetTickCount() >= deadline) return nullptr;
    Sleep(kPollMs);
  }
}

int Wait(const char* title, DWORD deadline) {
  if (!WaitForWindow(title, deadline)) {
    std::printf("no window \"%s\" appeared\n", title);
    return 1;
  }
  std::printf("window \"%s\" is there\n", title);
  return 0;
}

int Close(const char* title, DWORD deadline) {
  HWND window = WaitForWindow(title, deadline);
  if (!window) {
    std::printf("no window \"%s\" to close\n", title);
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  PostMessageA(window, WM_CLOSE, 0, 0);
  std::printf("posted WM_CLOSE to \"%s\"\n", title);
  DWORD left = deadline > GetTickCount() ? deadline - GetTickCount() : 0;
  if (!process || WaitForSingleObject(process.Get(), left) != WAIT_OBJECT_0) {
    std::printf("its process did not end\n");
    return 1;
  }
  std::printf("its process ended\n");
  return 0;
}

// The desktop exists only once the program that makes it has started.
bool UseDesktop(const char* name, DWORD deadline) {
  for (;;) {
    if (HDESK desktop = OpenDesktopA(name, 0, FALSE, GENERIC_ALL)) {
      return SetThreadDesktop(desktop) != FALSE;
    }
    if (GetTickCount() >= deadline) return false;
    Sleep(kPollMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* desktopName = nullptr;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--desktop") {
    desktopName = argv[2];
    first = 3;
  }
  if (argc - first != 3) {
    std::printf("usage: tolvane-window [--desktop NAME] wait|close TITLE SECONDS\n");
    return 2;
  }
  std::string command = argv[first];
  const char* title = argv[first + 1];
  DWORD deadline = GetTickCount() + static_cast<DWORD>(std::atoi(argv[first + 2])) * 1000;
  if (desktopName && !UseDesktop(desktopName, deadline)) {
    std::printf("no desktop \"%s\" appeared\n", desktopName);
    return 1;
  }
  if (command == "wait") return Wait(title, deadline);
  if (command == "close") return Close(title, deadline);
  std::printf("unknown command %s\n", command.c_str());
  return 2;
}
