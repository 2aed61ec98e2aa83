#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialup/session_ports.h"

// The program's only access to dial-up networking. The Remote Access library is loaded at run
// time, so the program starts on systems without it; then every operation does nothing and
// reports no connection. Runs on the user-interface thread; dialling and hanging up block it.
class RasLink final : public DialUpLink {
 public:
  RasLink() = default;
  // For tests: another library file.
  explicit RasLink(std::string libraryName) : libraryName(std::move(libraryName)) {}
  RasLink(const RasLink&) = delete;
  RasLink& operator=(const RasLink&) = delete;

  // Loads the library and its six entry points; true when all were found. Never unloads.
  bool Load();
  void Start() { Load(); }
  // Hangs up the connection this program dialed, if any. Calling it twice is harmless.
  void Stop();

  bool AnyConnectionUp() override;
  bool HasOwnConnection() override { return ownConnection != nullptr; }
  // Waits 3 seconds, then dials synchronously.
  bool Dial(const DialRequest& request, DialObserver& observer) override;
  bool HangUpOwn() override;
  void HangUpAll() override;
  void ForgetOwnConnection() override { ownConnection = nullptr; }

  void HangUp(HANDLE connection);
  // The first connected connection whose entry name occurs in `name`; null when none.
  HANDLE FindByEntryName(const std::string& name);
  // The phonebook's entry names; false when they cannot be read.
  bool EnumerateEntries(std::vector<std::string>& entries);

 private:
  struct Connection {
    HANDLE handle;
    std::string entryName;
  };
  using EnumConnections = DWORD(WINAPI*)(void* connections, DWORD* bytes, DWORD* count);
  using GetConnectStatus = DWORD(WINAPI*)(HANDLE connection, void* status);
  using EnumEntries = DWORD(WINAPI*)(const char* reserved, const char* phonebook, void* entries,
                                     DWORD* bytes, DWORD* count);
  using DialFunction = DWORD(WINAPI*)(void* extensions, const char* phonebook, void* parameters,
                                      DWORD notifierType, void* notifier, HANDLE* connection);
  using HangUpFunction = DWORD(WINAPI*)(HANDLE connection);
  using GetErrorString = DWORD(WINAPI*)(UINT error, char* text, DWORD size);

  std::vector<Connection> Connections();
  // The connection's state, or nothing when the status call fails.
  bool ConnectionState(HANDLE connection, DWORD& state, DWORD& error);
  bool IsConnected(HANDLE connection);
  void WaitUntilGone();

  std::string libraryName = "rasapi32.dll";
  HMODULE library = nullptr;
  bool loaded = false;
  EnumConnections rasEnumConnections = nullptr;
  GetConnectStatus rasGetConnectStatus = nullptr;
  EnumEntries rasEnumEntries = nullptr;
  DialFunction rasDial = nullptr;
  HangUpFunction rasHangUp = nullptr;
  GetErrorString rasGetErrorString = nullptr;

  HANDLE ownConnection = nullptr;
  std::string ownEntryName;
};
