/*
 * Wraps the Remote Access entry points that Load binds by name from the library file; dialling,
 * hanging up and enumerating do nothing or report nothing until all six are bound. Connections
 * fills a fixed record buffer and underlies AnyConnectionUp, FindByEntryName and HangUpAll, which
 * then ask each handle's status one at a time. Dial remembers the entry name and the handle it
 * gets. HangUpOwn hangs up that handle, then repeatedly hangs up connected connections whose entry
 * name occurs in the remembered one, and finally forgets both.
 */
#include "dialup/ras_link.h"

#include "dialup/ras_records.h"
#include "dialup/ras_texts.h"

namespace {

constexpr DWORD kDialPauseMs = 3000;
// A hang-up is complete when the system no longer knows the handle.
constexpr DWORD kGonePollMs = 250;
constexpr int kGonePolls = 40;
// Connections of the own entry that keep coming back are hung up this often at most.
constexpr DWORD kEntryHangUpPauseMs = 1000;
constexpr int kEntryHangUpRounds = 10;
constexpr DWORD kRasBufferTooSmall = 603;
constexpr size_t kEntryBufferRecords = 64;
// More entries than any phonebook holds; a larger request from the library is not followed.
constexpr DWORD kMaxEntryBufferBytes = 4096 * kRasEntryNameSize;
constexpr int kNotifierNone = 1;

// The detour through a plain function pointer keeps the cast free of warnings.
template <class F>
bool Bind(HMODULE library, const char* name, F& target) {
  FARPROC proc = GetProcAddress(library, name);
  target = reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
  return proc != nullptr;
}

// The record keeps the handle as a 32-bit value; it is widened to pointer width before use.
HANDLE AsHandle(uint32_t value) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

}  // namespace

bool RasLink::Load() {
  if (loaded) return true;
  if (!library) library = LoadLibraryA(libraryName.c_str());
  if (!library) return false;
  // The single & runs every Bind, so each pointer is assigned even after a lookup fails. A failed
  // lookup leaves loaded false, and a later Load binds again with the library already held.
  const bool complete = Bind(library, "RasEnumConnectionsA", rasEnumConnections) &
                        Bind(library, "RasGetConnectStatusA", rasGetConnectStatus) &
                        Bind(library, "RasEnumEntriesA", rasEnumEntries) &
                        Bind(library, "RasDialA", rasDial) &
                        Bind(library, "RasHangUpA", rasHangUp) &
                        Bind(library, "RasGetErrorStringA", rasGetErrorString);
  loaded = complete;
  return loaded;
}

void RasLink::Stop() {
  if (ownConnection) HangUpOwn();
}

std::vector<RasLink::Connection> RasLink::Connections() {
  std::vector<Connection> connections;
  if (!loaded) return connections;
  std::vector<uint8_t> buffer = EmptyRasRecords(kRasConnectionSize, kMaxRasConnections);
  DWORD bytes = static_cast<DWORD>(buffer.size());
  DWORD count = 0;
  // A full table reports 603; the first 16 connections are in the buffer all the same.
  const DWORD result = rasEnumConnections(buffer.data(), &bytes, &count);
  if (result != 0 && result != kRasBufferTooSmall) return connections;
  // 603 means the table held more than the buffer. The count is then set to the buffer's capacity
  // so that all of its records are read.
  if (result == kRasBufferTooSmall) count = kMaxRasConnections;
  for (const RasConnectionRecord& record : ReadRasConnections(buffer, count)) {
    connections.push_back({AsHandle(record.handle), record.entryName});
  }
  return connections;
}

bool RasLink::ConnectionState(HANDLE connection, DWORD& state, DWORD& error) {
  std::vector<uint8_t> buffer = EmptyRasRecords(kRasStatusSize, 1);
  if (rasGetConnectStatus(connection, buffer.data()) != 0) return false;
  const RasStatusRecord status = ReadRasStatus(buffer);
  state = status.state;
  error = status.error;
  return true;
}

bool RasLink::IsConnected(HANDLE connection) {
  DWORD state = 0;
  DWORD error = 0;
  return ConnectionState(connection, state, error) && state == kRasConnected;
}

bool RasLink::AnyConnectionUp() {
  for (const Connection& connection : Connections()) {
    if (IsConnected(connection.handle)) return true;
  }
  return false;
}

bool RasLink::Dial(const DialRequest& request, DialObserver& observer) {
  if (!loaded) return false;
  ownEntryName = request.entry;
  std::vector<uint8_t> parameters =
      RasDialParameters(request.entry, request.userName, request.password);
  // Every dial first blocks the calling thread for 3 seconds.
  Sleep(kDialPauseMs);

  ownConnection = nullptr;
  HANDLE connection = nullptr;
  const DWORD result =
      rasDial(nullptr, nullptr, parameters.data(), kNotifierNone, nullptr, &connection);
  // The handle is kept even when the dial fails, because HangUp's wait below polls ownConnection,
  // not its argument; it is cleared only after that wait.
  ownConnection = connection;
  if (result == 0) return true;

  const int error = static_cast<int>(result);
  // Without a handle only the dial's own result can be reported, with state -1.
  if (!connection) {
    observer.OnDialProgress(-1, error);
    return false;
  }
  DWORD state = 0;
  DWORD statusError = 0;
  // The connection's reported state and error are preferred; the dial result is used only when the
  // status cannot be read.
  if (ConnectionState(connection, state, statusError)) {
    observer.OnDialProgress(static_cast<int>(state), static_cast<int>(statusError));
  } else {
    observer.OnDialProgress(-1, error);
  }
  HangUp(connection);
  ownConnection = nullptr;
  return false;
}

void RasLink::HangUp(HANDLE connection) {
  if (!loaded || !connection) return;
  // The wait runs only when the hang-up call itself succeeded.
  if (rasHangUp(connection) == 0) WaitUntilGone();
}

// Polls the own handle, as the Remote Access interface expects a hang-up to be completed; a
// service that never lets it go costs ten seconds, not the program.
void RasLink::WaitUntilGone() {
  for (int poll = 0; poll < kGonePolls; ++poll) {
    std::vector<uint8_t> buffer = EmptyRasRecords(kRasStatusSize, 1);
    // Each poll asks ownConnection's status; 40 polls of 250 ms end after at most 10 s.
    if (rasGetConnectStatus(ownConnection, buffer.data()) == ERROR_INVALID_HANDLE) return;
    Sleep(kGonePollMs);
  }
}

bool RasLink::HangUpOwn() {
  if (!loaded) return false;
  if (ownConnection) HangUp(ownConnection);
  // At most 10 rounds with a 1-second pause, so about 10 s. These hang-ups do not wait for the
  // handle to go.
  for (int round = 0; round < kEntryHangUpRounds; ++round) {
    HANDLE sameEntry = FindByEntryName(ownEntryName);
    if (!sameEntry) break;
    rasHangUp(sameEntry);
    Sleep(kEntryHangUpPauseMs);
  }
  // Clearing the name means later rounds and calls match no connection as the own one.
  ownEntryName.clear();
  ownConnection = nullptr;
  return true;
}

void RasLink::HangUpAll() {
  for (const Connection& connection : Connections()) HangUp(connection.handle);
}

HANDLE RasLink::FindByEntryName(const std::string& name) {
  for (const Connection& connection : Connections()) {
    // The match is by substring: a connection named "Net" counts for an own entry named "MyNet".
    if (name.find(connection.entryName) != std::string::npos && IsConnected(connection.handle)) {
      return connection.handle;
    }
  }
  return nullptr;
}

bool RasLink::EnumerateEntries(std::vector<std::string>& entries) {
  entries.clear();
  if (!loaded) return false;
  std::vector<uint8_t> buffer = EmptyRasRecords(kRasEntryNameSize, kEntryBufferRecords);
  DWORD bytes = static_cast<DWORD>(buffer.size());
  DWORD count = 0;
  DWORD result = rasEnumEntries(nullptr, nullptr, buffer.data(), &bytes, &count);
  if (result == kRasBufferTooSmall || result == ERROR_NOT_ENOUGH_MEMORY) {
    if (bytes < kRasEntryNameSize || bytes > kMaxEntryBufferBytes) return false;
    buffer =
        EmptyRasRecords(kRasEntryNameSize, (bytes + kRasEntryNameSize - 1) / kRasEntryNameSize);
    bytes = static_cast<DWORD>(buffer.size());
    count = 0;
    result = rasEnumEntries(nullptr, nullptr, buffer.data(), &bytes, &count);
  }
  if (result != 0) return false;
  entries = ReadRasEntryNames(buffer, count);
  return true;
}
