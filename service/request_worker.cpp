/*
 * Runs the WinInet exchanges for service records and reports the outcome in the record itself.
 * That means status, body, completion flag or an error text. KeepaliveWorker fetches a full URL.
 * RunServiceRequest sends GET or POST to the acknowledgement host and also serves the in-line
 * path. ReadAnswer reads the body only for statuses outside 4xx and 5xx. PostBack hands the record
 * to the reply thread, or frees it when no one can receive it.
 */
#include "service/request_worker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "config/system_report.h"
#include "service/internet_handle.h"
#include "service/service_hosts.h"

namespace {

constexpr DWORD kContext = 1;
constexpr DWORD kChunk = 1024;
constexpr size_t kReadBuffer = 1152;
constexpr size_t kMaxMessage = 255;
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

// The first snprintf measures and the second writes. The extra byte is for the terminator that
// std::string keeps past size().
std::string Formatted(const char* format, const std::string& text) {
  const int size = std::snprintf(nullptr, 0, format, text.c_str());
  std::string out(static_cast<size_t>(size), '\0');
  std::snprintf(out.data(), out.size() + 1, format, text.c_str());
  return out;
}

// What an exception of the HTTP classes would have said: the system's text of the last WinInet
// error, at most 255 characters.
std::string LastErrorMessage() {
  const DWORD error = GetLastError();
  char text[kMaxMessage + 1] = {};
  // Looks the code up in wininet.dll's message table, since WinInet's errors are not system
  // messages. When that fails, the text becomes "WinInet <code>".
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                     GetModuleHandleA("wininet.dll"), error, 0, text, sizeof text, nullptr);
  if (length == 0) {
    length = static_cast<DWORD>(std::snprintf(text, sizeof text, "WinInet %lu", error));
  }
  // Cut to 255 characters, then trailing CR/LF removed, because system messages end in a line
  // break.
  std::string message(text, std::min<size_t>(length, kMaxMessage));
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

// Only tests shorten the waits; the program keeps the system's defaults.
void ApplyTestTimeouts(HINTERNET handle) {
  const char* timeout = std::getenv(kServiceTimeoutVariable);
  if (!timeout || !*timeout) return;
  // strtoul gives 0 for text without leading digits, and that 0 is set for all four options.
  DWORD ms = static_cast<DWORD>(std::strtoul(timeout, nullptr, 10));
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
    InternetSetOptionA(handle, option, &ms, sizeof ms);
  }
}

InternetHandle OpenSession() {
  InternetHandle session(InternetOpenA(ClientIdentification().c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                       nullptr, nullptr, 0));
  if (session) ApplyTestTimeouts(session.Get());
  return session;
}

uint32_t StatusCode(HINTERNET file) {
  DWORD status = 0;
  DWORD size = sizeof status;
  // A failed query leaves status at 0, which ReadAnswer treats as "read the body".
  HttpQueryInfoA(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
  return status;
}

// Reads the body into the record. A body beyond kMaxAnswerBytes, like a broken read, is a failed
// transfer.
void ReadBody(HINTERNET file, ServiceRequest& request) {
  request.answer.clear();
  auto buffer = std::make_unique<char[]>(kReadBuffer);
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(file, buffer.get(), kChunk, &read)) {
      request.errorText = Formatted(kExceptionFormat, LastErrorMessage());
      return;
    }
    // A read of zero bytes means end of body, and only this path sets complete.
    if (read == 0) break;
    // The check comes before appending, so the answer never grows past kMaxAnswerBytes. Clearing
    // and shrinking also releases what was read so far.
    if (request.answer.size() + read > kMaxAnswerBytes) {
      request.answer.clear();
      request.answer.shrink_to_fit();
      request.errorText = Formatted(kExceptionFormat, kAnswerTooLongText);
      return;
    }
    request.answer.append(buffer.get(), read);
  }
  request.complete = 1;
}

void ReadAnswer(HINTERNET file, ServiceRequest& request) {
  request.status = StatusCode(file);
  // A 4xx or 5xx answer gets a fixed text and its body is not read. Every other status, including
  // 0 and 3xx, goes on to ReadBody.
  if (request.status >= 400 && request.status <= 499) {
    request.errorText = kRequestErrorText;
  } else if (request.status >= 500 && request.status <= 599) {
    request.errorText = kServerErrorText;
  } else {
    ReadBody(file, request);
  }
}

void PostBack(ServiceRequest* request) {
  // The receiver takes ownership through LPARAM. If posting fails no one will, so the worker frees
  // the record.
  if (!PostThreadMessageA(request->replyThread, request->replyMessage, 0,
                          reinterpret_cast<LPARAM>(request))) {
    delete request;
  }
}

}  // namespace

DWORD WINAPI KeepaliveWorker(LPVOID record) {
  auto* request = static_cast<ServiceRequest*>(record);
  // A session or URL that fails to open leaves errorText empty and complete 0, and the record is
  // still posted.
  if (InternetHandle session = OpenSession()) {
    InternetHandle file(InternetOpenUrlA(session.Get(), request->target.c_str(), nullptr, 0,
                                         INTERNET_FLAG_TRANSFER_ASCII, kContext));
    if (file) ReadAnswer(file.Get(), *request);
  }
  PostBack(request);
  return 0;
}

void RunServiceRequest(ServiceRequest& request) {
  // Without a session the record keeps its defaults: no error text, status 0, not complete.
  InternetHandle session = OpenSession();
  if (!session) return;
  const HostAndPort host = AcknowledgementEndpoint();
  InternetHandle connection(InternetConnectA(session.Get(), host.host.c_str(), host.port, nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, kContext));
  if (!connection) {
    request.errorText = Formatted(kExceptionFormat, LastErrorMessage());
    return;
  }
  const char* verb = request.verb == ServiceRequest::kGet ? "GET" : "POST";
  InternetHandle file(HttpOpenRequestA(connection.Get(), verb, request.target.c_str(), nullptr,
                                       nullptr, nullptr, 0, kContext));
  if (!file) {
    // A request handle that fails to open is reported as an invalid target, whatever the WinInet
    // error was.
    request.errorText = Formatted(kUrlInvalidFormat, request.target);
    return;
  }
  ApplyTestTimeouts(file.Get());
  BOOL sent;
  if (request.verb == ServiceRequest::kGet) {
    sent = HttpSendRequestA(file.Get(), nullptr, 0, nullptr, 0);
  } else {
    // A header length of -1 makes WinInet take the header as a NUL-terminated string.
    sent = HttpSendRequestA(file.Get(), kFormContentType, static_cast<DWORD>(-1L),
                            request.body.data(), static_cast<DWORD>(request.body.size()));
  }
  // A failed send leaves status 0 and no error text, so the caller sees an incomplete record.
  if (sent) ReadAnswer(file.Get(), request);
}

DWORD WINAPI RequestWorker(LPVOID record) {
  auto* request = static_cast<ServiceRequest*>(record);
  RunServiceRequest(*request);
  // An in-line record belongs to its caller and must not be posted or freed here.
  if (request->inLine != 1) PostBack(request);
  return 0;
}
