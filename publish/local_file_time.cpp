/*
 * Converts file-system UTC times and the current local clock into IndexTime fields.
 */
#include "publish/local_file_time.h"

namespace {

IndexTime IndexTimeOf(const SYSTEMTIME& time) {
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace

IndexTime LocalIndexTime(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME fields{};
  // If either conversion fails, the result is the all-zero IndexTime.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &fields)) return {};
  return IndexTimeOf(fields);
}

IndexTime LocalIndexTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return IndexTimeOf(now);
}
