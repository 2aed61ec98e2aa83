#pragma once

#include <winsock2.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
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
  // Serials grow with each accept, so the lowest is the oldest connection.
  CRequestSocket(CWebServer& server, SOCKET s, std::string clientAddress, std::uint64_t serial);
  ~CRequestSocket();

  // Each handler returns false when the connection is finished and must be released.
  bool OnReadable();
  bool OnWritable();
  bool OnClosed();
  // The request time-out is the server's to choose: it shortens it while the table is crowded.
  bool IsOverdue(DWORD now, unsigned requestTimeoutMs) const;
  // Idle until the request is complete; such a connection may be closed to make room.
  bool IsResponding() const { return responding; }
  const std::string& ClientAddress() const { return clientAddress; }
  std::uint64_t Serial() const { return serial; }

 private:
  enum class ReceiveResult { kData, kNothing, kPeerClosed, kError };
  ReceiveResult Receive();
  bool Respond();
  void Dispatch();
  bool SendQueued();
  void Queue(std::string_view text);
  void DrainAndClose();

  // Responses: the target, heads, bodies, errors. FindTarget sets request->localPath and
  // returns false when the answer is already queued.
  bool FindTarget();
  bool SendHead();
  void SendFirstBodyChunk();
  const std::string* FindCachedBody(FILETIME& lastWrite, LARGE_INTEGER& size);
  void ReadSmallFile(std::size_t size);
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
  std::optional<WIN32_FILE_ATTRIBUTE_DATA> targetData;  // as the resolution found the target
  const std::string* cachedBody = nullptr;  // in the server's cache; used within one dispatch
  bool responding = false;
  bool writeArmed = false;
  bool unreadBytesPossible = false;
  std::uint64_t serial;
  DWORD acceptedAt;
  DWORD lastProgress;
};
