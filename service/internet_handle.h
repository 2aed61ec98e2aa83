/*
 * Lets UniqueHandle own a WinInet handle, closing it with InternetCloseHandle; null is the empty
 * value.
 */
#pragma once

#include "base/handles.h"

#include <wininet.h>

struct InternetHandleTraits {
  using Type = HINTERNET;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { InternetCloseHandle(h); }
};
using InternetHandle = UniqueHandle<InternetHandleTraits>;
