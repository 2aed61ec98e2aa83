#pragma once

// Starting the real Tolvane.exe beside the test executable and watching it from outside, as the
// installer and a user would: its windows, its exit, its registry key.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/handles.h"

inline constexpr char kClientTitle[] = "Tolvane";
inline constexpr DWORD kClientStartWaitMs = 20000;
inline constexpr DWORD kClientExitWaitMs = 10000;
inline constexpr char kClientProgramKey[] = "Software\\Sarnova\\Tolvane";
inline constexpr char kClientSettingsKey[] = "Software\\Sarnova\\Tolvane\\Settings";

struct Client {
  KernelHandle process;
  DWORD processId = 0;
};

// Tolvane.exe in the test executable's own folder.
std::string ClientPath();
// Starts Tolvane.exe; an empty process handle when it could not be started.
Client StartClient();
// Starts the program at `path`, a copy of Tolvane.exe elsewhere.
Client StartClient(const std::string& path);
// The client's hidden main window, or null when it did not appear in time or the client ended.
HWND WaitForMainWindow(const Client& client, DWORD timeoutMs = kClientStartWaitMs);
DWORD ExitCode(const Client& client);
// Ends a client that is still running, so a failed test does not disturb the next one.
void EndClient(const Client& client);

// Top-level windows of the client's process titled `title`.
std::vector<HWND> ClientWindows(const Client& client, const char* title);
// Texts of the window's child controls of the given class, in child order.
std::vector<std::string> ChildTexts(HWND window, const char* className);
// Shown message boxes of the client, titled "Tolvane", that carry `text`.
std::vector<HWND> MessageBoxesWith(const Client& client, const std::string& text);

// A registry value as stored: its type and raw data.
struct RegValue {
  DWORD type = REG_NONE;
  std::string data;
  std::string Text() const;  // REG_SZ data without the terminating NUL
  DWORD Number() const;      // REG_DWORD data
};

std::optional<RegValue> ReadRegValue(HKEY root, const char* keyPath, const char* name);
bool WriteRegValue(HKEY root, const char* keyPath, const char* name, DWORD type,
                   const std::string& data);
bool WriteRegNumber(HKEY root, const char* keyPath, const char* name, DWORD value);
bool WriteRegText(HKEY root, const char* keyPath, const char* name, const std::string& text);
void DeleteRegValue(HKEY root, const char* keyPath, const char* name);
// Names of all values of a key; empty when it is missing.
std::vector<std::string> RegValueNames(HKEY root, const char* keyPath);
