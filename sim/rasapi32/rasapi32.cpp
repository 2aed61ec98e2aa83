// Remote Access stand-in: a phonebook whose entries dial for a set time with a set result,
// connections made "by the user", lines that drop and hang-ups that complete only after some
// status polls. Steered by SimRasCommand (tests that load the library themselves) or by the
// lines appended to the file named by TOLVANE_RAS_SIM (tests and the demo that start the
// client); every call that changes something is written to the file named by TOLVANE_RAS_LOG.
//
// Commands, one per line:
//   entry <name> [dial_ms=N] [result=N] [handle=0]   phonebook entry; result 0 connects;
//                                                    handle=0 fails without a connection handle
//   user <name>                                      a connection made outside the program
//   drop <name>                                      the connections of that entry go down
//   hangup_polls <N>                                 status polls until a hang-up completes
//   reset                                            no entries, no connections
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "dialup/ras_records.h"
#include "dialup/ras_texts.h"

namespace {

constexpr DWORD kInvalidHandle = 6;
constexpr DWORD kBufferTooSmall = 603;
constexpr DWORD kInvalidSize = 632;
constexpr DWORD kEntryNotFound = 623;
constexpr DWORD kStateAuthenticate = 5;
// Name fields hold this many bytes with the terminator, so PutName keeps at most 256 characters.
constexpr size_t kEntryNameField = 257;
// szUserName in RASDIALPARAMSA.
constexpr size_t kDialUserOffset = 519;

// A phonebook entry: RasDialA waits dialMs and returns result; handleOnFailure decides whether a
// failed dial still yields a connection handle.
struct Entry {
  std::string name;
  DWORD dialMs = 0;
  DWORD result = 0;
  bool handleOnFailure = true;
};

// handle is the value passed out as HANDLE; state and error are what status polls report.
struct Connection {
  uint32_t handle;
  std::string entryName;
  DWORD state;
  DWORD error;
  int pollsUntilGone = -1;  // -1 while not hanging up
};

// One process-wide state behind one mutex; controlRead is the control file offset up to which
// lines were applied, so each line is applied once, and nextHandle numbers dialed and user
// connections alike.
struct Simulation {
  std::mutex mutex;
  std::vector<Entry> entries;
  std::vector<Connection> connections;
  int hangUpPolls = 0;
  uint32_t nextHandle = 0x1000;
  std::streamoff controlRead = 0;
};

Simulation& Sim() {
  static Simulation sim;
  return sim;
}

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  // A value too long for the buffer makes the call return a length of at least the buffer size, so
  // it reads as empty, like an unset variable.
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const std::string& line) {
  const std::string path = Environment("TOLVANE_RAS_LOG");
  if (path.empty()) return;
  // Opens, appends and closes for each record, so the log holds every line as soon as the call has
  // written it.
  std::ofstream(path, std::ios::app) << line << "\n";
}

std::string Option(const std::string& word, const char* key) {
  const std::string prefix = std::string(key) + "=";
  return word.rfind(prefix, 0) == 0 ? word.substr(prefix.size()) : std::string();
}

// A name is the rest of the line after the command, so names may hold blanks; options follow
// the name after " dial_ms=", " result=" or " handle=".
void ApplyEntry(Simulation& sim, const std::string& rest) {
  Entry entry;
  std::string name = rest;
  size_t options = name.find(" dial_ms=");
  // Options start at the earliest key found, so "Home Office result=2" gives name "Home Office",
  // result 2 and a dial time of 0 ms.
  for (const char* key : {" result=", " handle="}) options = std::min(options, name.find(key));
  if (options != std::string::npos) {
    std::istringstream words(name.substr(options));
    name.erase(options);
    std::string word;
    while (words >> word) {
      if (auto v = Option(word, "dial_ms"); !v.empty()) entry.dialMs = std::stoul(v);
      if (auto v = Option(word, "result"); !v.empty()) entry.result = std::stoul(v);
      if (auto v = Option(word, "handle"); !v.empty()) entry.handleOnFailure = v != "0";
    }
  }
  entry.name = name;
  // A new entry replaces any entry of the same name and goes to the end of the list.
  std::erase_if(sim.entries, [&](const Entry& e) { return e.name == name; });
  sim.entries.push_back(entry);
}

void Apply(Simulation& sim, const std::string& line) {
  const size_t blank = line.find(' ');
  const std::string command = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (command == "entry") {
    ApplyEntry(sim, rest);
  } else if (command == "user") {
    // A user connection starts connected with error 0 and no pending hang-up.
    sim.connections.push_back({sim.nextHandle++, rest, kRasConnected, 0});
  } else if (command == "drop") {
    // Removes every connection of that entry at once, dialed or user-made, without hang-up polls.
    std::erase_if(sim.connections, [&](const Connection& c) { return c.entryName == rest; });
  } else if (command == "hangup_polls") {
    sim.hangUpPolls = std::stoi(rest);
  } else if (command == "reset") {
    sim.entries.clear();
    sim.connections.clear();
    sim.hangUpPolls = 0;
  }
}

// Applies the lines appended to the control file since the last call.
void ReadControlFile(Simulation& sim) {
  const std::string path = Environment("TOLVANE_RAS_SIM");
  if (path.empty()) return;
  std::ifstream file(path);
  if (!file) return;
  file.seekg(sim.controlRead);
  std::string line;
  while (std::getline(file, line)) {
    // A last line without a newline hits end of file and is skipped; controlRead stays before it,
    // so it is read again whole once its newline arrives.
    if (file.eof()) break;  // a line still being written
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) Apply(sim, line);
    sim.controlRead = file.tellg();
  }
}

// Every API call takes the lock here, so control lines appended so far are applied before it looks
// at the state.
std::unique_lock<std::mutex> Enter() {
  Simulation& sim = Sim();
  std::unique_lock<std::mutex> lock(sim.mutex);
  ReadControlFile(sim);
  return lock;
}

Connection* Find(Simulation& sim, HANDLE handle) {
  // Handles are small integers cast to HANDLE; only the low 32 bits are compared.
  const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  for (Connection& c : sim.connections) {
    if (c.handle == value) return &c;
  }
  return nullptr;
}

DWORD SizeField(const void* record) {
  DWORD size = 0;
  std::memcpy(&size, record, sizeof size);
  return size;
}

void PutName(uint8_t* field, const std::string& name) {
  const size_t length = std::min(name.size(), kEntryNameField - 1);
  std::memcpy(field, name.data(), length);
  field[length] = 0;
}

}  // namespace

extern "C" {

DWORD WINAPI SimRasCommand(const char* line) {
  Simulation& sim = Sim();
  std::lock_guard<std::mutex> lock(sim.mutex);
  Apply(sim, line ? line : "");
  return 0;
}

DWORD WINAPI RasEnumConnectionsA(void* buffer, DWORD* bytes, DWORD* count) {
  auto lock = Enter();
  Simulation& sim = Sim();
  // The first record's leading DWORD must equal kRasConnectionSize, or nothing is written.
  if (!buffer || !bytes || !count || SizeField(buffer) != kRasConnectionSize) return kInvalidSize;
  // As many records as fit are filled; e.g. room for 2 with 3 connections fills 2, sets count 2,
  // sets bytes to 3 records' size and returns kBufferTooSmall.
  const size_t fit = *bytes / kRasConnectionSize;
  const size_t filled = std::min(fit, sim.connections.size());
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < filled; ++i) {
    uint8_t* record = out + i * kRasConnectionSize;
    std::memset(record, 0, kRasConnectionSize);
    const DWORD size = kRasConnectionSize;
    std::memcpy(record, &size, 4);
    std::memcpy(record + 4, &sim.connections[i].handle, 4);
    PutName(record + 8, sim.connections[i].entryName);
  }
  *count = static_cast<DWORD>(filled);
  if (filled < sim.connections.size()) {
    *bytes = static_cast<DWORD>(sim.connections.size() * kRasConnectionSize);
    return kBufferTooSmall;
  }
  return 0;
}

DWORD WINAPI RasGetConnectStatusA(HANDLE connection, void* status) {
  auto lock = Enter();
  Simulation& sim = Sim();
  if (!status || SizeField(status) != kRasStatusSize) return kInvalidSize;
  Connection* c = Find(sim, connection);
  if (!c) return kInvalidHandle;
  // With N hang-up polls the first N polls report disconnected and poll N+1 removes the connection
  // and returns kInvalidHandle; with 0 the first poll removes it.
  if (c->pollsUntilGone >= 0 && c->pollsUntilGone-- == 0) {
    const uint32_t gone = c->handle;
    std::erase_if(sim.connections, [gone](const Connection& x) { return x.handle == gone; });
    return kInvalidHandle;
  }
  auto* out = static_cast<uint8_t*>(status);
  const DWORD state = c->pollsUntilGone >= 0 ? kRasDisconnected : c->state;
  std::memcpy(out + 4, &state, 4);
  std::memcpy(out + 8, &c->error, 4);
  return 0;
}

DWORD WINAPI RasEnumEntriesA(const char*, const char*, void* buffer, DWORD* bytes, DWORD* count) {
  auto lock = Enter();
  Simulation& sim = Sim();
  if (!buffer || !bytes || !count || SizeField(buffer) != kRasEntryNameSize) return kInvalidSize;
  // All or nothing: a buffer too small for every entry gets none, only the needed size.
  const DWORD needed = static_cast<DWORD>(sim.entries.size() * kRasEntryNameSize);
  if (*bytes < needed) {
    *bytes = needed;
    return kBufferTooSmall;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < sim.entries.size(); ++i) {
    uint8_t* record = out + i * kRasEntryNameSize;
    const DWORD size = kRasEntryNameSize;
    std::memcpy(record, &size, 4);
    PutName(record + 4, sim.entries[i].name);
  }
  *count = static_cast<DWORD>(sim.entries.size());
  return 0;
}

DWORD WINAPI RasDialA(void*, const char*, void* parameters, DWORD, void*, HANDLE* connection) {
  Entry entry;
  std::string name;
  std::string user;
  {
    auto lock = Enter();
    Simulation& sim = Sim();
    if (!parameters || !connection || SizeField(parameters) != kRasDialParametersSize) {
      return kInvalidSize;
    }
    const auto* bytes = static_cast<const uint8_t*>(parameters);
    // The first kRasEntryNameSize bytes of the dial parameters are read as one entry-name record
    // to get the name.
    name = ReadRasEntryNames({bytes, kRasEntryNameSize}, 1).front();
    const char* userField = reinterpret_cast<const char*>(bytes + kDialUserOffset);
    user.assign(userField, strnlen(userField, kEntryNameField));
    // A name missing from the phonebook fails with kEntryNotFound and no handle.
    entry.result = kEntryNotFound;
    entry.handleOnFailure = false;
    for (const Entry& e : sim.entries) {
      if (e.name == name) entry = e;
    }
  }
  // The lock is released for the dial time, so status polls and control commands go on while a
  // dial is in progress.
  Sleep(entry.dialMs);

  // Retaking the lock reads the control file again, since the state may have changed during the
  // dial.
  auto lock = Enter();
  Simulation& sim = Sim();
  Record("dial " + name + " user=" + user + " result=" + std::to_string(entry.result));
  *connection = nullptr;
  // Result 0 gives a connected handle; a failure with handleOnFailure gives a handle left in the
  // authenticate state that carries the error; any other failure leaves *connection null.
  if (entry.result != 0 && !entry.handleOnFailure) return entry.result;
  const uint32_t handle = sim.nextHandle++;
  const bool connected = entry.result == 0;
  sim.connections.push_back(
      {handle, name, connected ? kRasConnected : kStateAuthenticate, entry.result});
  *connection = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
  return entry.result;
}

DWORD WINAPI RasHangUpA(HANDLE connection) {
  auto lock = Enter();
  Simulation& sim = Sim();
  Connection* c = Find(sim, connection);
  if (!c) return kInvalidHandle;
  Record("hangup " + c->entryName);
  // The connection stays listed until its status polls run out, as counted in
  // RasGetConnectStatusA.
  c->pollsUntilGone = sim.hangUpPolls;
  return 0;
}

DWORD WINAPI RasGetErrorStringA(UINT error, char* text, DWORD size) {
  if (!text || size == 0) return kInvalidSize;
  // snprintf cuts the text to fit size and always ends it with a terminator.
  std::snprintf(text, size, "%s", RasErrorText(static_cast<int>(error)).c_str());
  return 0;
}

}  // extern "C"
