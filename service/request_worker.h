#pragma once

#include <windows.h>

#include <string>

#include "service/service_request.h"

// The workers of the service exchanges, through WinInet with the program's user agent. Each
// fills its record and, unless it runs in-line, posts it to the record's reply thread; when the
// post fails it frees the record.

// GET of the record's whole URL.
DWORD WINAPI KeepaliveWorker(LPVOID request);
// The record's verb and target on the acknowledgement host.
DWORD WINAPI RequestWorker(LPVOID request);

// The exchange of RequestWorker without the post.
void RunServiceRequest(ServiceRequest& request);

inline constexpr char kUrlInvalidFormat[] = "URL nicht gültig: %s";
inline constexpr char kRequestErrorText[] = "Fehler bei Anfrage an Tolvane-Server";
inline constexpr char kServerErrorText[] = "Tolvane-Server Fehler";
inline constexpr char kExceptionFormat[] = "Fehler: %s ";
inline constexpr char kAnswerTooLongText[] = "Antwort des Servers zu lang";
// Tests shorten WinInet's waits with this variable (milliseconds); otherwise the system's
// defaults apply.
inline constexpr char kServiceTimeoutVariable[] = "TOLVANE_SERVICE_TIMEOUT_MS";
