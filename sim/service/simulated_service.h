#pragma once

#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The notification service as the client meets it over HTTP on loopback: answers keepalive.php
// and /ack-abs.php from a script, serves content files, and records every request.
class SimulatedService {
 public:
  struct Reply {
    enum Kind {
      kRespond,  // status and body, then the connection closes
      kSilent,   // reads the request and never answers
      kEndless,  // status 200 and a body that never ends
    };
    Kind kind = kRespond;
    int status = 200;
    std::string body;
  };

  struct Request {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string data;  // the form field "data", decoded
    std::chrono::steady_clock::time_point received;
    std::string Header(const std::string& name) const;
  };

  SimulatedService();
  ~SimulatedService();
  SimulatedService(const SimulatedService&) = delete;
  SimulatedService& operator=(const SimulatedService&) = delete;

  // Listens on 127.0.0.1; port 0 lets the system choose.
  bool Open(uint16_t port = 0);
  uint16_t Port() const { return port; }
  // The value for TOLVANE_SERVICE_HOST.
  std::string Address() const;

  // The next request of `path` gets `reply`; once the script of a path is used up, the path's
  // standing reply answers (an accepting empty document unless set).
  void Script(const std::string& path, Reply reply);
  void SetStandingReply(const std::string& path, Reply reply);
  // A file for GET of `path`.
  void AddFile(const std::string& path, std::string content);
  void SetTranscript(std::function<void(const std::string&)> sink);

  std::vector<Request> Requests() const;
  // Polls the record until it holds `count` requests of `path` or the time is up.
  bool WaitForRequests(const std::string& path, size_t count, unsigned timeoutMs);

  // "name=value&..." decoded: "+" is a blank, "%XX" a byte.
  static std::string FormValue(const std::string& form, const std::string& name);

 private:
  void AcceptLoop();
  void Serve(SOCKET s);
  Reply NextReply(const std::string& path);
  void Log(const std::string& text);

  uint16_t port = 0;
  SOCKET listener = INVALID_SOCKET;
  std::thread acceptor;
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool closing = false;
  std::vector<SOCKET> sockets;
  std::vector<std::thread> servers;
  std::map<std::string, std::deque<Reply>> scripts;
  std::map<std::string, Reply> standing;
  std::map<std::string, std::string> files;
  std::vector<Request> requests;
  std::function<void(const std::string&)> transcript;
};

inline constexpr char kAcknowledgementPath[] = "/ack-abs.php";
inline constexpr char kKeepalivePath[] = "/keepalive.php";
inline constexpr char kAcceptingAnswer[] = "<VELTRIX-DOCUMENT/>\n</VELTRIX-DOCUMENT>\n";
