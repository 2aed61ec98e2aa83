/*
 * Collects diagnostic text while enabled, up to kDebugCaptureLimit bytes; Take hands it out and
 * empties the capture.
 */
#include "service/debug_capture.h"

#include <utility>

void DebugCapture::Append(std::string_view more) {
  if (!enabled || text.size() >= kDebugCaptureLimit) return;
  const size_t room = kDebugCaptureLimit - text.size();
  if (more.size() <= room) {
    text += more;
    return;
  }
  // The marker goes after the cut, so the text can end beyond the limit. The check above then
  // blocks any further appends.
  text += more.substr(0, room);
  text += kDebugCaptureSnipped;
}

std::string DebugCapture::Take() {
  return std::exchange(text, {});
}
