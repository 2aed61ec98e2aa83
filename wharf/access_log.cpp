#include "wharf/access_log.h"

#include <windows.h>

#include "base/handles.h"
#include "wharf/access_log_format.h"
#include "wharf/limits.h"

CivilTime LocalCivilNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

AccessLog::AccessLog(std::string folder, Clock clock)
    : folder(std::move(folder)), clock(std::move(clock)) {}

AccessLog::~AccessLog() {
  Flush();
}

void AccessLog::Write(const CRequest& request) {
  buffer.Add(clock(), request);
  if (buffer.PendingBytes() >= wharf_limits::kMaxPendingLogBytes) Flush();
}

void AccessLog::Flush() {
  for (const AccessLogBuffer::DayText& day : buffer.Take()) WriteDay(day);
}

// Opened without sharing and closed again at once, so other programs may read the file between
// two writes. A file that cannot be opened loses these lines, as a locked one always did.
void AccessLog::WriteDay(const AccessLogBuffer::DayText& day) const {
  const FileHandle file(CreateFileA((folder + day.fileName).c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  std::string text;
  if (SetFilePointer(file.Get(), 0, nullptr, FILE_END) == 0) {
    text = WithCrLf(AccessLogHeading(day.day));
  }
  text += day.text;
  DWORD written = 0;
  WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
