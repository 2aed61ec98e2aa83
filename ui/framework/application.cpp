#include "ui/framework/application.h"

#include <commctrl.h>

#include <string_view>

namespace {

// The one application object; the message filter hook has no other way to reach it.
Application* theApplication = nullptr;

// Posted to the thread itself. System messages without a window (WM_TIMER of a timer with a
// callback, WM_QUIT) keep their usual way.
bool IsThreadMessage(const MSG& message) {
  return message.hwnd == nullptr && message.message >= WM_USER;
}

bool IsDialogWindow(HWND window) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  return std::string_view(className) == "#32770";
}

}  // namespace

Application::Application() {
  theApplication = this;
}

Application::~Application() {
  if (messageFilter) UnhookWindowsHookEx(messageFilter);
  theApplication = nullptr;
}

void Application::InitCommonControls() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

void Application::InitRichEdit() {
  if (!richEdit) richEdit.Reset(LoadLibraryA("riched20.dll"));
}

int Application::Run() {
  // Modal loops (dialogs, message boxes, menus) would drop thread messages; their message
  // filter hook hands those to us instead.
  messageFilter = SetWindowsHookExA(WH_MSGFILTER, MessageFilterHook, nullptr, GetCurrentThreadId());
  // A refused start (second instance) ran nothing that instance exit would have to undo or
  // save; saving there would overwrite what the running instance stored.
  if (!InitInstance()) return exitCode;
  MSG message;
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0 && got != -1) {
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  exitCode = got == 0 ? static_cast<int>(message.wParam) : 1;
  return ExitInstance();
}

bool Application::PreTranslate(MSG& message) {
  if (IsThreadMessage(message)) {
    OnThreadMessage(message);
    return true;
  }
  if (PreTranslateInput(message)) return true;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  return root && IsDialogWindow(root) && IsDialogMessageA(root, &message);
}

LRESULT CALLBACK Application::MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && theApplication && IsThreadMessage(*message)) {
    theApplication->OnThreadMessage(*message);
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
