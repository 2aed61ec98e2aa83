// minimal_server --public DIR [--port-file FILE] [--stop-file FILE]
// The floor for wharf's model under the benchmark: one thread, WSAAsyncSelect on a hidden window,
// accept -> recv -> send -> close, HTTP/1.0, nothing else. Small files are kept in memory after
// their first request, big ones are streamed in chunks, folders get a bare list of names. No
// log, no limits, no checks beyond what the benchmark's requests need; never shipped.

#include <winsock2.h>

#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/handles.h"

namespace {

// Every socket's events arrive as this message: wParam is the socket and lParam carries the event.
constexpr UINT kSocketMessage = WM_USER + 1;
constexpr UINT_PTR kStopTimer = 1;
// Every 100 ms the window checks whether the stop file exists.
constexpr UINT kStopPollMs = 100;  // as the test host polls its stop file
constexpr std::size_t kChunk = 64 * 1024;
// Files up to this size are read whole with their head and cached; larger ones are streamed in
// kChunk reads.
constexpr std::size_t kMaxCachedFile = 64 * 1024;

// received gathers request bytes until the blank line; queue holds the bytes being sent, with sent
// as the offset into it; file stays open only while a large file is still being streamed.
struct Connection {
  SocketHandle socket;
  std::string received;
  std::string queue;
  std::size_t sent = 0;
  FileHandle file;
};

// A single global instance, touched only from the message loop's thread; erasing a connections
// entry destroys its Connection.
struct Server {
  std::string root;
  std::string stopFile;
  SocketHandle listener;
  HWND window = nullptr;
  std::unordered_map<SOCKET, std::unique_ptr<Connection>> connections;
  // Later requests for a path get the cached copy, even if the file has changed since then.
  std::map<std::string, std::string> smallFiles;  // URL path -> whole response
};

Server server;

std::string Head(std::size_t length) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// Has no Content-Length, so the client reads until the connection closes; names go in as they are,
// including "." and "..".
std::string Listing(const std::string& folder) {
  std::string body = "<html><pre>\n";
  WIN32_FIND_DATAA found;
  const FindHandle find(FindFirstFileA((folder + "\\*.*").c_str(), &found));
  if (find) {
    do {
      body += "<a href=\"";
      body += found.cFileName;
      body += "\">";
      body += found.cFileName;
      body += "</a>\n";
    } while (FindNextFileA(find.Get(), &found));
  }
  return "HTTP/1.0 200 OK\r\n\r\n" + body + "</pre></html>\n";
}

// Queues the answer for a URL path; an open file means more chunks follow.
void Answer(Connection& c, const std::string& urlPath) {
  // The cache is consulted before the file system is touched.
  auto cached = server.smallFiles.find(urlPath);
  if (cached != server.smallFiles.end()) {
    c.queue = cached->second;
    return;
  }
  // Root "C:\pub" and "/a/b.txt" give "C:\pub\a\b.txt".
  std::string local = server.root + urlPath;
  for (char& ch : local) {
    if (ch == '/') ch = '\\';
  }
  const DWORD attributes = GetFileAttributesA(local.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    c.queue = Listing(local);
    return;
  }
  c.file.Reset(CreateFileA(local.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!c.file) {
    c.queue = "HTTP/1.0 404 Not Found\r\n\r\n";
    return;
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(c.file.Get(), &size);
  c.queue = Head(static_cast<std::size_t>(size.QuadPart));
  // A large file leaves only the head queued and the file open, so SendSome streams the rest.
  if (static_cast<std::size_t>(size.QuadPart) > kMaxCachedFile) return;
  const std::size_t headSize = c.queue.size();
  c.queue.resize(headSize + static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  ReadFile(c.file.Get(), c.queue.data() + headSize, static_cast<DWORD>(size.QuadPart), &got,
           nullptr);
  // Closing the small file makes SendSome end the connection once the queue is sent.
  c.file.Reset();
  server.smallFiles.emplace(urlPath, c.queue);
}

// False when the connection is done.
bool SendSome(Connection& c) {
  // Sends the queue, refills it from the open file and repeats; it returns false, ending the
  // connection, when the queue is drained with no file, at end of file, or on a read or send
  // error.
  for (;;) {
    while (c.sent < c.queue.size()) {
      const int n = send(c.socket.Get(), c.queue.data() + c.sent,
                         static_cast<int>(c.queue.size() - c.sent), 0);
      if (n == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        // Replacing the interest with FD_WRITE | FD_CLOSE also stops FD_READ for this socket.
        WSAAsyncSelect(c.socket.Get(), server.window, kSocketMessage, FD_WRITE | FD_CLOSE);
        return true;
      }
      c.sent += static_cast<std::size_t>(n);
    }
    if (!c.file) return false;
    c.queue.resize(kChunk);
    DWORD got = 0;
    if (!ReadFile(c.file.Get(), c.queue.data(), kChunk, &got, nullptr) || got == 0) return false;
    c.queue.resize(got);
    c.sent = 0;
  }
}

bool OnReadable(Connection& c) {
  // Once an answer is queued, further reads are ignored.
  if (!c.queue.empty()) return true;
  char data[4096];
  const int n = recv(c.socket.Get(), data, sizeof data, 0);
  // A close or error drops the connection; WSAEWOULDBLOCK keeps it.
  if (n <= 0) return n < 0 && WSAGetLastError() == WSAEWOULDBLOCK;
  c.received.append(data, static_cast<std::size_t>(n));
  if (c.received.find("\r\n\r\n") == std::string::npos) return true;
  // "GET /a.txt HTTP/1.0" gives "/a.txt", the text between the first two blanks.
  const std::size_t pathStart = c.received.find(' ') + 1;
  const std::size_t pathEnd = c.received.find(' ', pathStart);
  Answer(c, c.received.substr(pathStart, pathEnd - pathStart));
  return SendSome(c);
}

void OnSocketEvent(SOCKET s, WORD event) {
  if (s == server.listener.Get()) {
    const SOCKET accepted = accept(s, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) return;
    auto c = std::make_unique<Connection>();
    c->socket.Reset(accepted);
    WSAAsyncSelect(accepted, server.window, kSocketMessage, FD_READ | FD_CLOSE);
    server.connections.emplace(accepted, std::move(c));
    return;
  }
  auto it = server.connections.find(s);
  // Events for a socket already erased are ignored.
  if (it == server.connections.end()) return;
  bool keep = true;
  if (event == FD_READ) keep = OnReadable(*it->second);
  if (event == FD_WRITE) keep = SendSome(*it->second);
  if (event == FD_CLOSE) keep = false;
  if (!keep) server.connections.erase(it);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kSocketMessage) {
    OnSocketEvent(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
    return 0;
  }
  if (msg == WM_TIMER && wParam == kStopTimer) {
    if (!server.stopFile.empty() &&
        GetFileAttributesA(server.stopFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      PostQuitMessage(0);
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  server.root = options["--public"];
  server.stopFile = options["--stop-file"];

  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MinimalServerWindow";
  RegisterClassA(&wc);
  // HWND_MESSAGE makes a message-only window, never shown, that just receives socket and timer
  // messages.
  server.window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
  SetTimer(server.window, kStopTimer, kStopPollMs, nullptr);

  server.listener.Reset(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  int length = sizeof address;
  // The address is zeroed, so port 0 lets the system choose; WSAAsyncSelect also makes the
  // listener non-blocking.
  if (bind(server.listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(server.listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      WSAAsyncSelect(server.listener.Get(), server.window, kSocketMessage, FD_ACCEPT) != 0 ||
      listen(server.listener.Get(), 64) != 0) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  const int port = ntohs(address.sin_port);
  std::printf("port %d\n", port);
  std::fflush(stdout);
  // The port file is written only when the file opens.
  if (FILE* f = std::fopen(options["--port-file"].c_str(), "wb")) {
    std::fprintf(f, "%d\n", port);
    std::fclose(f);
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  // Drops every open connection before the program returns.
  server.connections.clear();
  return 0;
}
