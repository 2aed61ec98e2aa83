#pragma once

#include <windows.h>

#include <cstdint>

#include "publish/web_index.h"

// The index and the keepalive write local times; the file system keeps UTC.
IndexTime LocalIndexTime(const FILETIME& utc);
IndexTime LocalIndexTimeNow();

inline std::int64_t FileSizeOf(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}
