#pragma once

#include <windows.h>

#include <cstdint>

// FILETIME counts 100 ns steps since 1601; these are seconds since 1970 UTC.
inline std::int64_t UnixFromFileTime(const FILETIME& ft) {
  constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
  const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
}

// Current time as seconds since 1970 UTC.
inline std::int64_t UnixNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return UnixFromFileTime(ft);
}
