/*
 * Support code for the wharf tests. TempTree makes a uniquely named folder under the temporary
 * folder, fills it with folders and files, sets their write times and attributes, and deletes all
 * of it when destroyed. WharfHost starts wharf_host.exe with roots inside such a tree and waits
 * for the port it writes back. Exchange and Get open a loopback connection, send a request, read
 * until the server closes, and hand the bytes to ParseResponse. A WharfHost keeps a reference to
 * its tree, so the tree must outlive it, and the global Winsock session below is set up before any
 * test opens a socket.
 */
#include "tests/wharf/wharf_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/handles.h"

namespace {

// The returned folder keeps its trailing backslash, so a file name can be appended directly.
std::string ExeFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.rfind('\\') + 1);
}

// Works depth first: every child is emptied and removed before the folder itself.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  const FindHandle find(FindFirstFileA((path + "\\*").c_str(), &found));
  if (find) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      // Clearing the attributes first lets read-only entries be deleted as well.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find.Get(), &found));
  }
  RemoveDirectoryA(path.c_str());
}

}  // namespace

// The condition is checked before the deadline, so it always runs at least once. The unsigned
// subtraction still measures correctly when the tick count wraps. Checks happen every 20 ms.
bool PollUntil(int timeoutMs, const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    Sleep(20);
  }
}

TempTree::TempTree() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The process id and this counter together keep trees apart, both across parallel test processes
  // and within one process, for example wharf_test_4242_1 and then wharf_test_4242_2.
  static int counter = 0;
  root = std::string(temp) + "wharf_test_" + std::to_string(GetCurrentProcessId()) + "_" +
         std::to_string(++counter);
  CreateDirectoryA(root.c_str(), nullptr);
}

TempTree::~TempTree() {
  RemoveTree(root);
}

std::string TempTree::Path(const std::string& relative) const {
  std::string p = root + "\\" + relative;
  for (char& c : p) {
    // Tests write paths with forward slashes; the Win32 calls receive backslashes.
    if (c == '/') c = '\\';
  }
  return p;
}

void TempTree::Folder(const std::string& relative) const {
  CreateDirectoryA(Path(relative).c_str(), nullptr);
}

void TempTree::File(const std::string& relative, const std::string& content) const {
  // Binary mode writes the bytes unchanged, with no newline translation. Opening truncates an
  // existing file, which is how tests rewrite one.
  std::ofstream out(Path(relative), std::ios::binary);
  out << content;
}

void TempTree::SetLastWrite(const std::string& relative, std::int64_t unixSeconds) const {
  // A FILETIME counts 100 ns ticks from 1601, and 11644473600 is the number of seconds from 1601
  // to 1970. For example, unixSeconds 0 becomes 116444736000000000 ticks, which is then split into
  // low and high DWORDs.
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(unixSeconds) + 11644473600ULL) * 10000000ULL;
  FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE h = CreateFileA(Path(relative).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
}

void TempTree::Hide(const std::string& relative) const {
  // Hide replaces every other attribute with the hidden flag alone.
  SetFileAttributesA(Path(relative).c_str(), FILE_ATTRIBUTE_HIDDEN);
}

WharfHost::WharfHost(const TempTree& tree, const std::map<std::string, std::string>& environment,
                     const std::string& privateFolder)
    : tree(tree) {
  // The variables are set in this process so the child inherits them, and they are cleared again
  // right after CreateProcessA.
  for (const auto& [name, value] : environment)
    SetEnvironmentVariableA(name.c_str(), value.c_str());
  const std::string portFile = tree.Path("host.port");
  // The log path ends in two backslashes before the quote, so command-line parsing yields one
  // trailing backslash and does not treat it as escaping the quote.
  std::string command = "\"" + ExeFolder() + "wharf_host.exe\" --public \"" + tree.Path("pub") +
                        "\" --private \"" + tree.Path(privateFolder) + "\" --log \"" +
                        tree.Path("log") + "\\\\\" --credentials dXNlcjpwYXNz --host TestHost" +
                        " --port-file \"" + portFile + "\" --status-file \"" +
                        tree.Path("host.status") + "\" --stop-file \"" + tree.Path("host.stop") +
                        "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  const BOOL created = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  for (const auto& [name, value] : environment) SetEnvironmentVariableA(name.c_str(), nullptr);
  if (!created) return;
  // The host writes its port to a file. An empty or missing file parses as 0. Waiting ends early
  // when the process has already exited, and Started() then stays false.
  PollUntil(30000, [&] {
    const std::string text = ReadFileText(portFile);
    port = std::atoi(text.c_str());
    return port != 0 || !IsAlive();
  });
}

WharfHost::~WharfHost() {
  if (process.hProcess == nullptr) return;
  // An empty stop file asks the host to shut down. The process is killed only if it has not ended
  // within 15 s.
  tree.File("host.stop", "");
  if (WaitForSingleObject(process.hProcess, 15000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

bool WharfHost::IsAlive() const {
  return process.hProcess != nullptr && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
}

long long WharfHost::Status(const std::string& key) const {
  std::istringstream in(ReadFileText(tree.Path("host.status")));
  std::string name;
  long long value;
  // The status file holds whitespace-separated name and value pairs. The first matching name wins.
  while (in >> name >> value) {
    if (name == key) return value;
  }
  return -1;
}

bool WharfHost::WaitForStatus(const std::string& key, bool (*holds)(long long),
                              int timeoutMs) const {
  return PollUntil(timeoutMs, [&] { return holds(Status(key)); });
}

std::string ReadFileText(const std::string& path) {
  // Sharing for writing lets a test read a file, such as the access log, that the server still
  // holds open.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(h);
  return text;
}

SOCKET Connect(int port, const char* sourceAddress) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  // Binding to a source address before connecting makes the server see that address as the client.
  if (sourceAddress != nullptr) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = inet_addr(sourceAddress);
    if (bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      closesocket(s);
      return INVALID_SOCKET;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

int FreeLoopbackPort() {
  const SocketHandle s(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// Without a blank line the whole text is taken as the head and the body stays empty. The code is
// read from characters 9 to 11, so "HTTP/1.0 200 OK" gives 200. Values start two characters after
// the colon, names are lower-cased, and a repeated header keeps its last value.
HttpResponse ParseResponse(const std::string& raw) {
  HttpResponse r;
  r.raw = raw;
  const std::size_t headEnd = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, headEnd);
  if (headEnd != std::string::npos) r.body = raw.substr(headEnd + 4);
  std::istringstream lines(head);
  std::string line;
  std::getline(lines, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  r.statusLine = line;
  if (line.size() >= 12) r.status = std::atoi(line.substr(9, 3).c_str());
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    r.headers[name] = line.substr(colon + 2);
  }
  return r;
}

HttpResponse Exchange(int port, const std::string& request, std::size_t pieceSize, int timeoutMs,
                      bool halfClose, const char* sourceAddress) {
  SOCKET s = Connect(port, sourceAddress);
  if (s == INVALID_SOCKET) return {};
  DWORD timeout = static_cast<DWORD>(timeoutMs);
  // The receive timeout bounds each recv call. On expiry the collected bytes are dropped, so the
  // response parses with status 0.
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  BOOL noDelay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  const std::size_t step = pieceSize == 0 ? request.size() : pieceSize;
  for (std::size_t at = 0; at < request.size(); at += step) {
    const int n = static_cast<int>(std::min(step, request.size() - at));
    if (send(s, request.data() + at, n, 0) != n) break;
    if (pieceSize != 0) Sleep(1);  // gives the server a chance to see every piece on its own
  }
  if (halfClose) shutdown(s, SD_SEND);
  std::string raw;
  char buffer[65536];
  for (;;) {
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) {
      if (n < 0 && WSAGetLastError() == WSAETIMEDOUT) raw.clear();
      break;
    }
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  closesocket(s);
  return ParseResponse(raw);
}

HttpResponse Get(int port, const std::string& path, const std::string& extraHeaders) {
  // Every GET carries a Host header, followed by any caller-supplied headers and then the blank
  // line.
  return Exchange(port, "GET " + path + " HTTP/1.0\r\nHost: x\r\n" + extraHeaders + "\r\n");
}

HttpResponse GetFrom(const char* sourceAddress, int port, const std::string& path) {
  return Exchange(port, "GET " + path + " HTTP/1.0\r\nHost: x\r\n\r\n", 0, 10000, false,
                  sourceAddress);
}

namespace {

// A global object starts Winsock 2.2 before the tests run and cleans it up at process exit.
struct WinsockSession {
  WinsockSession() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockSession() { WSACleanup(); }
} winsockSession;

}  // namespace
