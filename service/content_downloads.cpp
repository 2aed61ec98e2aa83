/*
 * Fetches content files over HTTP on detached threads. Start splits the URL into server, path with
 * query and port, and hands a heap record to a new thread, which owns and frees it; the thread's
 * handle is kept in handles. Download opens session, connection and request in turn and gives up
 * silently at the first failure, leaving no file or a partly written one.
 */
#include "service/content_downloads.h"

#include <memory>

#include "config/system_report.h"
#include "service/internet_handle.h"

namespace {

constexpr DWORD kContext = 1;
constexpr DWORD kChunk = 1023;
constexpr size_t kReadBuffer = 1152;

struct DownloadRequest {
  std::string server;
  std::string object;
  std::string userAgent;
  INTERNET_PORT port = 0;
  std::string target;
};

// Status 400 to 599 is a failure; what arrived otherwise is the file.
void Download(const DownloadRequest& request) {
  InternetHandle session(
      InternetOpenA(request.userAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return;
  InternetHandle connection(InternetConnectA(session.Get(), request.server.c_str(), request.port,
                                             nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, kContext));
  if (!connection) return;
  InternetHandle file(HttpOpenRequestA(connection.Get(), "GET", request.object.c_str(), nullptr,
                                       nullptr, nullptr, 0, kContext));
  if (!file || !HttpSendRequestA(file.Get(), nullptr, 0, nullptr, 0)) return;
  DWORD status = 0;
  DWORD size = sizeof status;
  HttpQueryInfoA(file.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                 nullptr);
  if (status >= 400 && status <= 599) return;
  // The file is created only once the status was accepted, and CREATE_ALWAYS replaces an existing
  // one of the same name.
  FileHandle target(CreateFileA(request.target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target) return;
  auto buffer = std::make_unique<char[]>(kReadBuffer);
  DWORD read = 0;
  // At most kChunk bytes per call go into the larger buffer; a read of 0 bytes marks the end.
  while (InternetReadFile(file.Get(), buffer.get(), kChunk, &read) && read > 0) {
    DWORD written = 0;
    // A failed write stops the download and leaves the file as far as it got.
    if (!WriteFile(target.Get(), buffer.get(), read, &written, nullptr)) return;
  }
}

DWORD WINAPI DownloadWorker(LPVOID record) {
  std::unique_ptr<DownloadRequest> request(static_cast<DownloadRequest*>(record));
  Download(*request);
  return 0;
}

}  // namespace

void ContentDownloads::Start(const std::string& url, const std::string& fileName) {
  auto request = std::make_unique<DownloadRequest>();
  char host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
  char path[INTERNET_MAX_PATH_LENGTH] = {};
  char extra[INTERNET_MAX_PATH_LENGTH] = {};
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  // A URL that cannot be split starts nothing, and the record is freed on return.
  if (!InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return;
  request->server = host;
  // The extra info holds the query, so it is requested together with the path.
  request->object = std::string(path) + extra;
  request->port = parts.nPort;
  request->userAgent = ClientIdentification();
  request->target = dataFolder + fileName;
  KernelHandle thread(
      CreateThread(nullptr, 0, DownloadWorker, request.get(), CREATE_SUSPENDED, nullptr));
  if (!thread) return;
  request.release();
  ResumeThread(thread.Get());
  handles.push_back(std::move(thread));
}
