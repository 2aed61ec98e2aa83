#include <cstring>

#include "base/file_time.h"
#include "base/text.h"

#include "wharf/access_log_format.h"
#include "wharf/listing_format.h"
#include "wharf/plugin_manager.h"
#include "wharf/request_socket.h"
#include "wharf/response_text.h"
#include "wharf/system_files.h"
#include "wharf/target_resolution.h"
#include "wharf/target_rules.h"
#include "wharf/web_server.h"

namespace {

// A file sent in one notification at most this many chunks, so other connections get their turn.
constexpr int kChunksPerNotification = 16;
// Bytes a client may still have in flight when the response is done; read and dropped so the
// close does not turn into a reset that could cut off the response.
constexpr int kDrainLimit = 64 * 1024;

CivilTime LocalCivil(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace

CRequestSocket::CRequestSocket(CWebServer& server, SOCKET s, std::string clientAddress)
    : server(server),
      socket(s),
      clientAddress(std::move(clientAddress)),
      acceptedAt(GetTickCount()),
      lastProgress(acceptedAt) {}

CRequestSocket::~CRequestSocket() = default;

bool CRequestSocket::IsOverdue(DWORD now) const {
  if (responding) return now - lastProgress > server.Config().sendStallTimeoutMs;
  return now - acceptedAt > server.Config().requestTimeoutMs;
}

CRequestSocket::ReceiveResult CRequestSocket::Receive() {
  if (!request) {
    request = std::make_unique<CRequest>();
    parser.emplace(*request);
  }
  char data[4096];
  const int n = recv(socket.Get(), data, sizeof data, 0);
  if (n > 0) {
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
  WriteLog();
  if (WSAAsyncSelect(socket.Get(), server.Window(), CWebServer::kSocketMessage,
                     FD_WRITE | FD_CLOSE) != 0) {
    return false;
  }
  return OnWritable();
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
  int chunks = 0;
  for (;;) {
    if (sent < queue.size()) {
      const int n =
          send(socket.Get(), queue.data() + sent, static_cast<int>(queue.size() - sent), 0);
      if (n == SOCKET_ERROR) {
        if (WSAGetLastError() == WSAEWOULDBLOCK) return true;
        shutdown(socket.Get(), SD_BOTH);
        return false;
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

void CRequestSocket::DrainAndClose() {
  char data[4096];
  for (int total = 0; total < kDrainLimit;) {
    const int n = recv(socket.Get(), data, sizeof data, 0);
    if (n <= 0) break;
    total += n;
  }
  shutdown(socket.Get(), SD_BOTH);
}

void CRequestSocket::WriteLog() {
  const std::string& folder = server.Config().logFolder;
  SYSTEMTIME st;
  GetLocalTime(&st);
  const CivilTime now = LocalCivil(st);
  const std::string path = folder + AccessLogFileName(now);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FileHandle log;
  log.Reset(h);
  std::string text;
  if (SetFilePointer(h, 0, nullptr, FILE_END) == 0) text = AccessLogHeading(now);
  text += AccessLogLine(now, *request);
  std::string crlf;
  crlf.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  DWORD written = 0;
  WriteFile(h, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr);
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
  ResolvedTarget target = ResolveTarget(wanted, settings, SystemFiles(server));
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
  file.Reset(CreateFileA(request->localPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    SendError(503);
    return false;
  }
  FILETIME lastWrite{};
  const bool haveTime = GetFileTime(file.Get(), nullptr, nullptr, &lastWrite) != 0;
  const std::string* since = request->FindHeader("if-modified-since");
  if (haveTime && since != nullptr && !since->empty()) {
    const auto date = ParseHttpDate(*since);
    if (date && UnixFromFileTime(lastWrite) <= *date) {
      file.Reset();
      SendStatusOnly(304);
      return false;
    }
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(file.Get(), &size);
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

void CRequestSocket::SendListing() {
  const ServerConfig& config = server.Config();
  const std::string folderUrl = FolderUrl(request->urlPath);
  Queue(ListingHead(config.siteAddress, config.hostName, request->urlPath, server.Icons()));
  const std::string& local = request->localPath;
  const std::string base = local + (local.back() == '\\' ? "" : "\\");
  // The system converts file times with the bias in force now, whatever their date, so one
  // conversion serves the whole listing.
  FILETIME utcNow, localNow;
  GetSystemTimeAsFileTime(&utcNow);
  FileTimeToLocalFileTime(&utcNow, &localNow);
  const std::int64_t localBias = UnixFromFileTime(localNow) - UnixFromFileTime(utcNow);
  bool anyRow = false;
  WIN32_FIND_DATAA found;
  const FindHandle find(FindFirstFileA((base + "*.*").c_str(), &found));
  if (find) {
    do {
      const std::string_view name = found.cFileName;
      if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      ListingEntry entry;
      entry.name = found.cFileName;
      entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
      entry.lastWrite = CivilFromUnix(UnixFromFileTime(found.ftLastWriteTime) + localBias);
      FileDescription description;
      if (!entry.folder && server.Plugins() != nullptr) {
        description = server.Plugins()->Describe(base + entry.name);
      }
      Queue(ListingRow(entry, config.siteAddress, folderUrl, description, server.Icons()));
      anyRow = true;
    } while (FindNextFileA(find.Get(), &found));
  }
  Queue(ListingFoot(anyRow));
}
