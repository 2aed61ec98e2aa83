#pragma once

// The interface of wharf.dll as its host sees it. The host loads the library by name and binds
// the six entry points below by their undecorated names.

extern "C" {

// Every string is zero-terminated ANSI text owned by the caller; the library copies them.
struct ServerProperties {
  int port;
  const char* hostName;
  const char* publicRoot;
  const char* privateRoot;
  const char* credentials;  // Base64 of "user:password"; empty lets nobody in
  const char* accountName;
  const char* privatePrefix;
  const char* siteAddress;
  const char* logFolder;  // must end with a backslash
};

}  // extern "C"

using ServerSetPropertiesFn = int (*)(const ServerProperties* properties);
using ServerStartFn = int (*)();
using ServerStopFn = int (*)();
using ServerIsRunningFn = int (*)();
// Copies the last error text (cut to size - 1 bytes, always terminated) and returns buffer.
using ServerGetErrorMsgFn = char* (*)(char* buffer, int size);
using ServerGetConnectionCountFn = int (*)();
