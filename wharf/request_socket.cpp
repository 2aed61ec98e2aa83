#include <cstring>

#include "base/file_time.h"
#include "base/text.h"

#include "wharf/listing_format.h"
#include "wharf/plugin_manager.h"
#include "wharf/request_socket.h"
#include "wharf/response_text.h"
#include "wharf/system_files.h"
#include "wharf/target_resolution.h"
#include "wharf/target_rules.h"
#include "wharf/web_server.h"

namespace {

SmallFileCache::Stamp CacheStamp(const FILETIME& lastWrite, const LARGE_INTEGER& size) {
  return {static_cast<std::uint64_t>(size.QuadPart),
          (std::uint64_t{lastWrite.dwHighDateTime} << 32) | lastWrite.dwLowDateTime};
}

// A file sent in one notification at most this many chunks, so other connections get their turn.
constexpr int kChunksPerNotification = 16;
// Bytes a client may still have in flight when the response is done; read and dropped so the
// close does not turn into a reset that could cut off the response.
constexpr int kDrainLimit = 64 * 1024;

}  // namespace

CRequestSocket::CRequestSocket(CWebServer& server, SOCKET s, std::string clientAddress,
                               std::uint64_t serial)
    : server(server),
      socket(s),
      clientAddress(std::move(clientAddress)),
      serial(serial),
      acceptedAt(GetTickCount()),
      lastProgress(acceptedAt) {}

CRequestSocket::~CRequestSocket() = default;

bool CRequestSocket::IsOverdue(DWORD now, unsigned requestTimeoutMs) const {
  if (responding) return now - lastProgress > server.Config().sendStallTimeoutMs;
  return now - acceptedAt > requestTimeoutMs;
}

CRequestSocket::ReceiveResult CRequestSocket::Receive() {
  if (!request) {
    request = std::make_unique<CRequest>();
    parser.emplace(*request);
  }
  char data[4096];
  const int n = recv(socket.Get(), data, sizeof data, 0);
  if (n > 0) {
    // A full buffer may have left more behind in the socket.
    unreadBytesPossible = n == static_cast<int>(sizeof data);
    parser->Feed(std::string_view(data, static_cast<std::size_t>(n)));
    return ReceiveResult::kData;
  }
  if (n == 0) return ReceiveResult::kPeerClosed;
  return WSAGetLastError() == WSAEWOULDBLOCK ? ReceiveResult::kNothing : ReceiveResult::kError;
}

bool CRequestSocket::OnReadable() {
  if (responding) return true;
  const ReceiveResult result = Receive();
  if (parser->Finished()) return Respond();
  // Receive errors are left to the closed notification.
  return result != ReceiveResult::kPeerClosed;
}

bool CRequestSocket::OnClosed() {
  if (responding) return OnWritable();
  // The peer may have sent its request and closed its side at once: use what is still buffered.
  // A socket that has nothing to read and is not closed got a notification meant for an
  // earlier connection with the same handle, and stays.
  ReceiveResult result = ReceiveResult::kData;
  for (int i = 0; i < kDrainLimit / 4096 && result == ReceiveResult::kData; ++i) {
    result = Receive();
    if (parser->Finished()) return Respond();
  }
  return result == ReceiveResult::kNothing;
}

bool CRequestSocket::Respond() {
  responding = true;
  lastProgress = GetTickCount();
  request->clientAddress = clientAddress;
  switch (parser->Fault()) {
    case ParseFault::kNone:
      Dispatch();
      break;
    case ParseFault::kBodyTooLarge:
      SendError(413);
      break;
    default:
      SendError(400);
      break;
  }
  server.Log().Write(*request);
  return SendQueued();
}

void CRequestSocket::Dispatch() {
  const bool noBody = request->expectedBodyLength == 0;
  if (EqualsNoCase(request->method, "GET") && noBody) {
    if (!FindTarget()) return;
    if (request->scriptKind != kScriptNone) {
      SendError(501);
    } else if (SendHead()) {
      SendFirstBodyChunk();
    }
  } else if (EqualsNoCase(request->method, "HEAD") && noBody) {
    if (!FindTarget()) return;
    if (request->scriptKind != kScriptNone) {
      SendError(501);
    } else {
      SendHead();
      file.Reset();
    }
  } else if (EqualsNoCase(request->method, "POST") && !noBody) {
    request->scriptKind = kScriptQueryOrPost;
    if (FindTarget()) SendError(501);
  } else {
    SendError(501);
  }
}

void CRequestSocket::Queue(std::string_view text) {
  queue.append(text);
}

bool CRequestSocket::OnWritable() {
  // Before the answer is queued, a writable notification can only be a stale one meant for an
  // earlier connection with the same handle.
  if (!responding) return true;
  return SendQueued();
}

// Sends at once; the writable notification is asked for only when the network cannot take
// everything now, since every registration and notification is a trip through the system.
bool CRequestSocket::SendQueued() {
  int chunks = 0;
  for (;;) {
    if (sent < queue.size()) {
      const int n =
          send(socket.Get(), queue.data() + sent, static_cast<int>(queue.size() - sent), 0);
      if (n == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        if (!writeArmed) {
          writeArmed = WSAAsyncSelect(socket.Get(), server.Window(), CWebServer::kSocketMessage,
                                      FD_WRITE | FD_CLOSE) == 0;
          if (!writeArmed) return false;
        }
        return true;
      }
      sent += static_cast<std::size_t>(n);
      lastProgress = GetTickCount();
      continue;
    }
    if (!file) break;
    if (++chunks > kChunksPerNotification) {
      server.WakeForWriting(socket.Get());
      return true;
    }
    queue.resize(wharf_limits::kFileChunk);
    DWORD got = 0;
    if (!ReadFile(file.Get(), queue.data(), static_cast<DWORD>(queue.size()), &got, nullptr) ||
        got == 0) {
      file.Reset();
      queue.clear();
    } else {
      queue.resize(got);
    }
    sent = 0;
  }
  DrainAndClose();
  return false;
}

// Closing a socket that still holds unread bytes resets the connection, which could cut off the
// response; the common request was read to its last byte, so there is nothing to read then.
// Closing sends the same FIN that shutting down first would.
void CRequestSocket::DrainAndClose() {
  if (!parser->HasLeftover() && !unreadBytesPossible) return;
  char data[4096];
  for (int total = 0; total < kDrainLimit;) {
    const int n = recv(socket.Get(), data, sizeof data, 0);
    if (n <= 0) break;
    total += n;
  }
}

bool CRequestSocket::IsFolderTarget() const {
  return (request->targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CRequestSocket::FindTarget() {
  const ServerConfig& config = server.Config();
  const TargetSettings settings{config.publicRoot,  config.privateRoot, config.privatePrefix,
                                config.credentials, config.hostName,    config.port};
  const TargetRequest wanted{request->urlPath, request->FindHeader("authorization"),
                             request->scriptKind};
  const SystemFiles files(server);
  ResolvedTarget target = ResolveTarget(wanted, settings, files);
  if (target.status == 302) {
    request->localPath = std::move(target.localPath);
    request->statusCode = 302;
    Queue(CommonHead(302, UnixNow()) + HeaderLine("Location", target.redirectAddress) + "\r\n");
    return false;
  }
  if (target.status != 200) {
    SendError(target.status);
    return false;
  }
  request->localPath = std::move(target.localPath);
  request->targetAttributes = target.attributes;
  request->scriptKind = target.scriptKind;
  if (const WIN32_FILE_ATTRIBUTE_DATA* data = files.FoundData(request->localPath)) {
    targetData = *data;
  }
  return true;
}

void CRequestSocket::SendStatusOnly(int code) {
  request->statusCode = code;
  Queue(CommonHead(code, UnixNow()) + "\r\n");
}

void CRequestSocket::SendError(int code) {
  request->statusCode = code;
  file.Reset();
  Queue(ErrorResponse(code, UnixNow(), server.Config().privatePrefix));
}

bool CRequestSocket::SendHead() {
  if (request->targetAttributes & FILE_ATTRIBUTE_HIDDEN) {
    SendError(403);
    return false;
  }
  if (IsFolderTarget()) {
    SendStatusOnly(200);
    return true;
  }
  FILETIME lastWrite{};
  LARGE_INTEGER size{};
  bool haveTime = false;
  cachedBody = FindCachedBody(lastWrite, size);
  if (cachedBody != nullptr) {
    haveTime = true;
  } else {
    file.Reset(CreateFileA(request->localPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
      SendError(503);
      return false;
    }
    haveTime = GetFileTime(file.Get(), nullptr, nullptr, &lastWrite) != 0;
    GetFileSizeEx(file.Get(), &size);
  }
  const std::string* since = request->FindHeader("if-modified-since");
  if (haveTime && since != nullptr && !since->empty()) {
    const auto date = ParseHttpDate(*since);
    if (date && UnixFromFileTime(lastWrite) <= *date) {
      file.Reset();
      cachedBody = nullptr;
      SendStatusOnly(304);
      return false;
    }
  }
  request->statusCode = 200;
  std::string head = CommonHead(200, UnixNow());
  head += HeaderLine("Content-type", server.ContentType(ExtensionWithDot(request->localPath)));
  // The full size: a 32-bit signed figure would be negative beyond 2 GiB.
  head += HeaderLine("Content-length", std::to_string(size.QuadPart));
  if (haveTime) head += HeaderLine("Last-Modified", FormatHttpDate(UnixFromFileTime(lastWrite)));
  Queue(head + "\r\n");
  return true;
}

void CRequestSocket::SendFirstBodyChunk() {
  if (IsFolderTarget()) {
    SendListing();
    return;
  }
  if (cachedBody != nullptr) {
    queue += *cachedBody;
    return;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.Get(), &size) && server.FileCache().Fits(size.QuadPart)) {
    ReadSmallFile(static_cast<std::size_t>(size.QuadPart));
    return;
  }
  // The first chunk fills the space behind the head, so a small file goes out in one send.
  const std::size_t headSize = queue.size();
  if (headSize >= wharf_limits::kFileChunk) return;
  queue.resize(wharf_limits::kFileChunk);
  DWORD got = 0;
  if (!ReadFile(file.Get(), queue.data() + headSize, static_cast<DWORD>(queue.size() - headSize),
                &got, nullptr)) {
    got = 0;
  }
  queue.resize(headSize + got);
  if (got < wharf_limits::kFileChunk - headSize) file.Reset();
}

// Looked up by the attributes the resolution found, which cost no trip through the system,
// unlike opening the file.
const std::string* CRequestSocket::FindCachedBody(FILETIME& lastWrite, LARGE_INTEGER& size) {
  if (!targetData) return nullptr;
  size.LowPart = targetData->nFileSizeLow;
  size.HighPart = static_cast<LONG>(targetData->nFileSizeHigh);
  lastWrite = targetData->ftLastWriteTime;
  return server.FileCache().Find(request->localPath, CacheStamp(lastWrite, size));
}

// A small file is read whole, sent from memory and kept for the next request.
void CRequestSocket::ReadSmallFile(std::size_t size) {
  FILETIME lastWrite{};
  const bool haveTime = GetFileTime(file.Get(), nullptr, nullptr, &lastWrite) != 0;
  std::string content(size, '\0');
  DWORD got = 0;
  if (!ReadFile(file.Get(), content.data(), static_cast<DWORD>(size), &got, nullptr)) got = 0;
  file.Reset();
  content.resize(got);
  queue += content;
  if (haveTime && got == size) {
    LARGE_INTEGER stampSize{};
    stampSize.QuadPart = static_cast<LONGLONG>(size);
    server.FileCache().Store(request->localPath, CacheStamp(lastWrite, stampSize),
                             std::move(content));
  }
}

void CRequestSocket::SendListing() {
  const ServerConfig& config = server.Config();
  const CPluginManager* plugins = server.Plugins();
  Queue(ListingHead(config.siteAddress, config.hostName, request->urlPath, server.Icons()));
  const std::string linkPrefix = ListingLinkPrefix(config.siteAddress, FolderUrl(request->urlPath));
  const std::string& local = request->localPath;
  const std::string base = local + (local.back() == '\\' ? "" : "\\");
  // The system converts file times with the bias in force now, whatever their date, so one
  // conversion serves the whole listing.
  FILETIME utcNow, localNow;
  GetSystemTimeAsFileTime(&utcNow);
  FileTimeToLocalFileTime(&utcNow, &localNow);
  const std::int64_t localBias = UnixFromFileTime(localNow) - UnixFromFileTime(utcNow);
  const FileDescription undescribed;
  bool anyRow = false;
  WIN32_FIND_DATAA found;
  const FindHandle find(FindFirstFileA((base + "*.*").c_str(), &found));
  if (find) {
    do {
      const std::string_view name = found.cFileName;
      if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      ListingEntry entry;
      entry.name = name;
      entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
      entry.lastWrite = CivilFromUnix(UnixFromFileTime(found.ftLastWriteTime) + localBias);
      // Only a file some plug-in claims is worth its full path and a call.
      if (!entry.folder && plugins != nullptr && plugins->Handles(name)) {
        AppendListingRow(queue, entry, linkPrefix, plugins->Describe(base + found.cFileName),
                         server.Icons());
      } else {
        AppendListingRow(queue, entry, linkPrefix, undescribed, server.Icons());
      }
      anyRow = true;
    } while (FindNextFileA(find.Get(), &found));
  }
  Queue(ListingFoot(anyRow));
}
