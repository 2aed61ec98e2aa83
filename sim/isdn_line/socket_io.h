#pragma once

#include <winsock2.h>

#include <cstddef>
#include <cstdint>

// Blocking whole-buffer transfers on the line connection; false once the peer is gone.
namespace socket_io {

inline bool SendAll(SOCKET s, const uint8_t* data, size_t size) {
  while (size > 0) {
    const int n = send(s, reinterpret_cast<const char*>(data), static_cast<int>(size), 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

inline bool ReceiveAll(SOCKET s, uint8_t* data, size_t size) {
  while (size > 0) {
    const int n = recv(s, reinterpret_cast<char*>(data), static_cast<int>(size), 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace socket_io
