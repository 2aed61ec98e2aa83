#pragma once

#include <winsock2.h>

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/handles.h"
#include "wharf/request.h"
#include "wharf/request_parser.h"

class CWebServer;

// One accepted connection: reads one request, queues the response, streams it, closes.
class CRequestSocket {
 public:
  CRequestSocket(CWebServer& server, SOCKET s, std::string clientAddress);
  ~CRequestSocket();

  // Each handler returns false when the connection is finished and must be released.
  bool OnReadable();
  bool OnWritable();
  bool OnClosed();
  bool IsOverdue(DWORD now) const;

 private:
  enum class ReceiveResult { kData, kNothing, kPeerClosed, kError };
  ReceiveResult Receive();
  bool Respond();
  void Dispatch();
  void WriteLog();
  void Queue(std::string_view text);
  void DrainAndClose();

  // Responses: the target, heads, bodies, errors. FindTarget sets request->localPath and
  // returns false when the answer is already queued.
  bool FindTarget();
  bool SendHead();
  void SendFirstBodyChunk();
  void SendListing();
  void SendError(int code);
  void SendStatusOnly(int code);
  bool IsFolderTarget() const;

  CWebServer& server;
  SocketHandle socket;
  std::string clientAddress;
  std::unique_ptr<CRequest> request;
  std::optional<RequestParser> parser;
  std::string queue;
  std::size_t sent = 0;
  FileHandle file;
  bool responding = false;
  DWORD acceptedAt;
  DWORD lastProgress;
};
