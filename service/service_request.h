#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One HTTP exchange with the service: built on the user-interface thread, filled by a worker,
// posted back and owned by the receiver from then on.
struct ServiceRequest {
  enum Verb { kPost = 0, kGet = 1 };

  std::string target;     // keepalive: whole URL; acknowledgement: path and query
  std::string errorText;  // empty when the worker set none
  std::string body;       // POST body
  uint32_t status = 0;    // HTTP status code
  std::string answer;     // the answer body, read from its start
  int complete = 0;       // 1 when the whole body was read
  uint32_t replyThread = 0;
  int inLine = 0;  // 1: the caller runs the worker itself and nothing is posted
  int verb = kPost;
  uint32_t replyMessage = 0;
};

// The service's answers are a few KiB; a longer one is a failed transfer, so nobody on the
// network path can make the program allocate without bound.
inline constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;

enum class RequestKind { Keepalive = 0, Acknowledgement = 1 };

// Starts and registers the workers of the service exchanges.
class ServiceRequestSender {
 public:
  virtual ~ServiceRequestSender() = default;
  // Starts a worker for the record by the start rule; false (and the record gone) when the
  // start was refused.
  virtual bool StartWorker(RequestKind kind, std::unique_ptr<ServiceRequest> request) = 0;
  // Runs the request worker on this thread; nothing is posted.
  virtual void RunInLine(ServiceRequest& request) = 0;
  // A result of this kind arrived: no worker of it counts as running any more.
  virtual void ClearRegistered(RequestKind kind) = 0;
};

// Too many earlier workers still hang: while the last keepalive started at most this long ago
// and this many abandoned workers run, a new start is refused.
inline constexpr int64_t kWorkerCapSeconds = 240;
inline constexpr size_t kWorkerCapHandles = 16;

inline bool RefusesWorkerStart(int64_t now, int64_t lastKeepaliveStart, size_t abandoned) {
  return now - lastKeepaliveStart <= kWorkerCapSeconds && abandoned >= kWorkerCapHandles;
}
