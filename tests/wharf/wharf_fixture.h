#pragma once

#include <winsock2.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A folder under the temporary folder, removed with everything in it at the end.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root; }  // without trailing backslash
  std::string Path(const std::string& relative) const;
  void Folder(const std::string& relative) const;
  void File(const std::string& relative, const std::string& content) const;
  void SetLastWrite(const std::string& relative, std::int64_t unixSeconds) const;
  void Hide(const std::string& relative) const;

 private:
  std::string root;
};

// wharf_host.exe beside the test program, started on a free port; stopped and reaped at the end.
class WharfHost {
 public:
  // The roots are the tree's "pub" and `privateFolder`.
  WharfHost(const TempTree& tree, const std::map<std::string, std::string>& environment = {},
            const std::string& privateFolder = "priv");
  ~WharfHost();
  WharfHost(const WharfHost&) = delete;
  WharfHost& operator=(const WharfHost&) = delete;

  bool Started() const { return port != 0; }
  int Port() const { return port; }
  bool IsAlive() const;
  // A value of the host's status file ("connections", "memory"); -1 when not readable.
  long long Status(const std::string& key) const;
  // Polls the status until the predicate holds or the deadline passes.
  bool WaitForStatus(const std::string& key, bool (*holds)(long long), int timeoutMs) const;

 private:
  const TempTree& tree;
  PROCESS_INFORMATION process{};
  int port = 0;
};

struct HttpResponse {
  int status = 0;
  std::string statusLine;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  std::string raw;

  std::string Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
};

// One connection: sends the bytes (in pieces of `pieceSize` when given) and reads until the
// server closes. Fails the response (status 0) after the time-out.
// With halfClose the client shuts its sending side down right after the request.
HttpResponse Exchange(int port, const std::string& request, std::size_t pieceSize = 0,
                      int timeoutMs = 10000, bool halfClose = false,
                      const char* sourceAddress = nullptr);
HttpResponse Get(int port, const std::string& path, const std::string& extraHeaders = "");
HttpResponse ParseResponse(const std::string& raw);

// A connected client socket (blocking), or INVALID_SOCKET. With a source address (another
// loopback address such as 127.0.0.2), the server sees the connection coming from there.
SOCKET Connect(int port, const char* sourceAddress = nullptr);
HttpResponse GetFrom(const char* sourceAddress, int port, const std::string& path);
// A loopback port nobody listens on right now.
int FreeLoopbackPort();
std::string ReadFileText(const std::string& path);

bool PollUntil(int timeoutMs, const std::function<bool()>& condition);
