/*
 * Starts the client program from the test executable's own folder and watches it from outside: its
 * top-level windows, the texts of their controls, its exit, and its registry values. Window
 * lookups run EnumWindows or EnumChildWindows over a stack-held search struct passed as the
 * LPARAM; the callbacks append matches to it. MessageBoxesWith builds on ClientWindows and
 * ChildTexts, and WaitForMainWindow polls ClientWindows. Each registry helper opens its key per
 * call and wraps it in a RegKey for the rest of the call.
 */
#include "tests/app/client_process.h"

#include <algorithm>
#include <chrono>
#include <cstring>

std::string ClientPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Keeps everything up to and including the last backslash, e.g. "C:\t\tests.exe" becomes
  // "C:\t\"; with no backslash, npos + 1 wraps to 0 and only the bare file name is returned.
  folder.resize(folder.find_last_of('\\') + 1);
  return folder + "Tolvane.exe";
}

Client StartClient() {
  return StartClient(ClientPath());
}

Client StartClient(const std::string& path) {
  // The quotes keep a path with spaces as one argument; CreateProcessA may write into the command
  // line, hence the mutable buffer from data().
  std::string command = "\"" + path + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    // A default Client: empty process handle and process id 0.
    return {};
  }
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(info.hThread);
  return {KernelHandle(info.hProcess), info.dwProcessId};
}

// Start-up notices and the welcome box carry the same title; the main window is the hidden one.
HWND WaitForMainWindow(const Client& client, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND window : ClientWindows(client, kClientTitle)) {
      if (!IsWindowVisible(window)) return window;
    }
    // The 50 ms wait is both the poll interval and an early exit once the process has ended.
    if (WaitForSingleObject(client.process.Get(), 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

DWORD ExitCode(const Client& client) {
  // Should GetExitCodeProcess fail, STILL_ACTIVE comes back, so the failure reads like a running
  // process.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(client.process.Get(), &code);
  return code;
}

void EndClient(const Client& client) {
  // The zero-timeout wait limits termination to a process that is still running; it is ended with
  // exit code 1.
  if (client.process && WaitForSingleObject(client.process.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(client.process.Get(), 1);
    WaitForSingleObject(client.process.Get(), kClientExitWaitMs);
  }
}

namespace {

struct WindowSearch {
  DWORD processId;
  const char* title;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  // Titles are compared whole and exactly; GetWindowTextA cuts them at 255 characters.
  if (owner == search->processId && std::string(title) == search->title) {
    search->found.push_back(window);
  }
  // TRUE continues the enumeration, so every matching window is collected, not only the first.
  return TRUE;
}

struct ChildSearch {
  HWND parent;
  const char* className;
  std::vector<std::string> texts;
};

BOOL CALLBACK CollectChildText(HWND child, LPARAM context) {
  auto* search = reinterpret_cast<ChildSearch*>(context);
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  // Direct children only; EnumChildWindows also walks grandchildren.
  if (GetParent(child) == search->parent && lstrcmpiA(className, search->className) == 0) {
    char text[1024] = {};
    // WM_GETTEXT, not GetWindowText: the window belongs to another process.
    SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, kClientExitWaitMs, nullptr);
    // If the send fails or times out, the zeroed buffer adds an empty string.
    search->texts.emplace_back(text);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> ClientWindows(const Client& client, const char* title) {
  WindowSearch search{client.processId, title, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<std::string> ChildTexts(HWND window, const char* className) {
  ChildSearch search{window, className, {}};
  EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&search));
  return search.texts;
}

std::vector<HWND> MessageBoxesWith(const Client& client, const std::string& text) {
  std::vector<HWND> boxes;
  // Hidden windows are skipped because the hidden main window shares the title; a static text must
  // equal `text` whole.
  for (HWND window : ClientWindows(client, kClientTitle)) {
    if (!IsWindowVisible(window)) continue;
    const auto texts = ChildTexts(window, "Static");
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) boxes.push_back(window);
  }
  return boxes;
}

std::string RegValue::Text() const {
  std::string text = data;
  // Strips one trailing NUL only, e.g. "abc\0" gives "abc".
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

DWORD RegValue::Number() const {
  DWORD value = 0;
  // Data of any size other than four bytes gives 0.
  if (data.size() == sizeof value) memcpy(&value, data.data(), sizeof value);
  return value;
}

std::optional<RegValue> ReadRegValue(HKEY root, const char* keyPath, const char* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RegKey key(opened);
  RegValue value;
  DWORD size = 0;
  // The first query, with no buffer, only yields the size.
  if (RegQueryValueExA(key.Get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  if (RegQueryValueExA(key.Get(), name, nullptr, &value.type,
                       reinterpret_cast<BYTE*>(value.data.data()), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second query reports the bytes actually written, which may be fewer than the first size.
  value.data.resize(size);
  return value;
}

bool WriteRegValue(HKEY root, const char* keyPath, const char* name, DWORD type,
                   const std::string& data) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(root, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegKey key(opened);
  return RegSetValueExA(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool WriteRegNumber(HKEY root, const char* keyPath, const char* name, DWORD value) {
  return WriteRegValue(root, keyPath, name, REG_DWORD,
                       std::string(reinterpret_cast<const char*>(&value), sizeof value));
}

bool WriteRegText(HKEY root, const char* keyPath, const char* name, const std::string& text) {
  // The NUL makes the stored size include the terminator, which Text() strips again.
  return WriteRegValue(root, keyPath, name, REG_SZ, text + '\0');
}

void DeleteRegValue(HKEY root, const char* keyPath, const char* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  RegKey key(opened);
  RegDeleteValueA(key.Get(), name);
}

std::vector<std::string> RegValueNames(HKEY root, const char* keyPath) {
  std::vector<std::string> names;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return names;
  RegKey key(opened);
  for (DWORD index = 0;; ++index) {
    char name[16384];
    // The length goes in as the buffer size and comes back as the name's length without its NUL.
    DWORD length = sizeof name;
    if (RegEnumValueA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      // Enumeration ends at the first failure, usually when no values are left.
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}
