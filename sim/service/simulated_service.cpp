/*
 * Runs an HTTP/1.0 service on loopback in which one acceptor thread gives each connection its own
 * server thread, which reads the head, then the body up to Content-Length (capped at kMaxBody),
 * records the request and answers it. Replies come, in this order, from the path's scripted queue,
 * its standing reply, an added file, the accepting document for the acknowledgement and keepalive
 * paths, or else a 404. Scripts, replies, files, the request record, the socket list and the
 * closing flag all sit under one mutex. The condition variable `changed` wakes both
 * WaitForRequests callers and servers that hold a kSilent reply. The destructor sets closing and
 * closes every socket so that blocked threads return, then joins them.
 */
#include "sim/service/simulated_service.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/text.h"

namespace {

// Reading the head fails once more than this has arrived without a blank line; the check runs
// before each recv, so the buffer can pass the limit by at most one 4096-byte read.
constexpr size_t kMaxHead = 64 * 1024;
// The body is read only up to this bound even when Content-Length claims more; bytes that arrived
// together with the head are kept in any case.
constexpr size_t kMaxBody = 8 * 1024 * 1024;
// Each send of a kEndless reply writes this many 'x' bytes, again and again.
constexpr size_t kEndlessChunk = 64 * 1024;

// Any status not listed gets the generic phrase, so 403 goes out as "HTTP/1.0 403 Status".
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Loops because send may take only part of the text; false on an error or a zero return, with the
// rest unsent.
bool SendText(SOCKET s, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const int n = send(s, text.data() + sent, static_cast<int>(text.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes form encoding: "a+b%41" becomes "a bA"; a "%" without two hex digits after it is copied
// as it stands.
std::string FormDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Reads the head up to its blank line; what arrived beyond it goes to `rest`.
bool ReadHead(SOCKET s, std::string& head, std::string& rest) {
  // Accumulates across recv calls because the blank line may be split between two reads.
  std::string received;
  char buffer[4096];
  for (;;) {
    const size_t end = received.find("\r\n\r\n");
    if (end != std::string::npos) {
      head = received.substr(0, end);
      // These are body bytes that came in the same read; Serve starts the body with them.
      rest = received.substr(end + 4);
      return true;
    }
    if (received.size() > kMaxHead) return false;
    const int n = recv(s, buffer, sizeof buffer, 0);
    // A peer that closes before a complete head makes the read fail.
    if (n <= 0) return false;
    received.append(buffer, static_cast<size_t>(n));
  }
}

// "GET /keepalive.php?x=1 HTTP/1.0" gives method GET, path /keepalive.php and query x=1; a request
// line with fewer than two blanks fails. Each later line with a colon becomes a header with a
// trimmed value, and other lines are skipped.
bool ParseHead(const std::string& head, SimulatedService::Request& request) {
  size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const size_t blank1 = first.find(' ');
  const size_t blank2 = first.find(' ', blank1 + 1);
  if (blank1 == std::string::npos || blank2 == std::string::npos) return false;
  request.method = first.substr(0, blank1);
  std::string target = first.substr(blank1 + 1, blank2 - blank1 - 1);
  // A proxy-style absolute URL names the path after its host.
  if (target.rfind("http://", 0) == 0) {
    const size_t slash = target.find('/', 7);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  const size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos) request.query = target.substr(question + 1);
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    request.headers.emplace_back(line.substr(0, colon),
                                 std::string(Trim(std::string_view(line).substr(colon + 1))));
  }
  return true;
}

}  // namespace

// The match ignores case and takes the first header of that name; a missing header and an empty
// one both give an empty string.
std::string SimulatedService::Request::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return {};
}

SimulatedService::SimulatedService() {
  WSADATA wsa;
  // Paired with the WSACleanup in the destructor, once per instance.
  WSAStartup(MAKEWORD(2, 2), &wsa);
}

SimulatedService::~SimulatedService() {
  {
    std::lock_guard lock(mutex);
    closing = true;
    if (listener != INVALID_SOCKET) closesocket(listener);
    for (SOCKET s : sockets) closesocket(s);
  }
  changed.notify_all();
  // The acceptor is joined first so that no thread is appended to servers while they are being
  // joined.
  if (acceptor.joinable()) acceptor.join();
  for (auto& server : servers) {
    if (server.joinable()) server.join();
  }
  WSACleanup();
}

// Binds to loopback only; with port 0 getsockname reports the port the system chose, and Address
// uses it. The acceptor starts only after listen succeeds.
bool SimulatedService::Open(uint16_t wanted) {
  listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(wanted);
  int size = sizeof at;
  if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    return false;
  }
  port = ntohs(at.sin_port);
  acceptor = std::thread([this] { AcceptLoop(); });
  return true;
}

std::string SimulatedService::Address() const {
  return "127.0.0.1:" + std::to_string(port);
}

void SimulatedService::Script(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex);
  // Replies for a path queue up in call order, and each one is used once.
  scripts[path].push_back(std::move(reply));
}

void SimulatedService::SetStandingReply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex);
  // Copied for every request after the script runs out, never consumed.
  standing[path] = std::move(reply);
}

void SimulatedService::AddFile(const std::string& path, std::string content) {
  std::lock_guard lock(mutex);
  files[path] = std::move(content);
}

void SimulatedService::SetTranscript(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex);
  transcript = std::move(sink);
}

std::vector<SimulatedService::Request> SimulatedService::Requests() const {
  std::lock_guard lock(mutex);
  return requests;
}

// Counts recorded requests whose path matches exactly (the query is not part of it) and re-checks
// on each notify; false when the time runs out first.
bool SimulatedService::WaitForRequests(const std::string& path, size_t count, unsigned timeoutMs) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
             return r.path == path;
           })) >= count;
  });
}

// The test includes "=", so for "a=1&ab=2" the name "ab" gives "2" and not a match on "a"; an
// absent field and an empty value both give "".
std::string SimulatedService::FormValue(const std::string& form, const std::string& name) {
  size_t start = 0;
  while (start <= form.size()) {
    size_t end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    const std::string_view pair = std::string_view(form).substr(start, end - start);
    if (pair.substr(0, name.size() + 1) == name + "=") {
      return FormDecode(pair.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return {};
}

void SimulatedService::AcceptLoop() {
  for (;;) {
    // accept blocks without the lock; registering the socket under the lock means one accepted
    // during shutdown is closed here rather than missed by the destructor's sweep.
    SOCKET s = accept(listener, nullptr, nullptr);
    std::lock_guard lock(mutex);
    if (closing) {
      if (s != INVALID_SOCKET) closesocket(s);
      return;
    }
    // A failed accept while not closing simply tries again.
    if (s == INVALID_SOCKET) continue;
    sockets.push_back(s);
    servers.emplace_back([this, s] { Serve(s); });
  }
}

SimulatedService::Reply SimulatedService::NextReply(const std::string& path) {
  std::lock_guard lock(mutex);
  // operator[] also inserts an empty queue for a path seen for the first time.
  auto& script = scripts[path];
  if (!script.empty()) {
    Reply reply = std::move(script.front());
    script.pop_front();
    return reply;
  }
  if (auto found = standing.find(path); found != standing.end()) return found->second;
  if (auto file = files.find(path); file != files.end())
    return {Reply::kRespond, 200, file->second};
  if (path == kAcknowledgementPath || path == kKeepalivePath) {
    return {Reply::kRespond, 200, kAcceptingAnswer};
  }
  return {Reply::kRespond, 404, "not found\n"};
}

void SimulatedService::Serve(SOCKET s) {
  std::string head, body;
  Request request;
  if (!ReadHead(s, head, body) || !ParseHead(head, request)) return;
  request.received = std::chrono::steady_clock::now();
  // A missing header parses as 0, so the body is only what arrived with the head.
  const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
  char buffer[4096];
  while (body.size() < std::min(length, kMaxBody)) {
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    body.append(buffer, static_cast<size_t>(n));
  }
  request.body = body;
  request.data = FormValue(body, "data");
  // The reply is taken before the request is recorded, and the request is recorded and notified
  // before any answer, so waiters see it even when the reply is kSilent.
  const Reply reply = NextReply(request.path);
  Log(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
  if (!request.data.empty()) Log("  data:\n" + request.data);
  {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(request));
  }
  changed.notify_all();

  switch (reply.kind) {
    case Reply::kRespond:
      Log("  answer " + std::to_string(reply.status) + ":\n" + reply.body);
      SendText(s, "HTTP/1.0 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                      "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
      // Ends the response by closing the sending side; the socket itself is closed only by the
      // destructor.
      shutdown(s, SD_SEND);
      break;
    case Reply::kSilent: {
      Log("  no answer");
      std::unique_lock lock(mutex);
      // Holds the connection open with no answer until the destructor sets closing.
      changed.wait(lock, [this] { return closing; });
      break;
    }
    case Reply::kEndless: {
      Log("  answer 200 without end");
      std::string chunk(kEndlessChunk, 'x');
      bool more = SendText(s, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n");
      while (more) more = SendText(s, chunk);
      break;
    }
  }
}

void SimulatedService::Log(const std::string& text) {
  // The sink is copied under the lock and called outside it, so a slow sink does not hold the
  // mutex against other threads.
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard lock(mutex);
    sink = transcript;
  }
  if (sink) sink(text);
}
