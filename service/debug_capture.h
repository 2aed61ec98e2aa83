#pragma once

#include <string>
#include <string_view>

// Diagnostic text gathered between two acknowledgements and sent with the next status document.
// The service only has room for a few KiB of it, so it stops growing at kDebugCaptureLimit.
class DebugCapture {
 public:
  // Follows the setting DebugMode: nothing is captured while it is off.
  void SetEnabled(bool on) { enabled = on; }
  // Appends what still fits below the limit; a cut text ends with kDebugCaptureSnipped.
  void Append(std::string_view text);
  // The captured text; the capture is empty afterwards.
  std::string Take();
  const std::string& Text() const { return text; }

 private:
  bool enabled = false;
  std::string text;
};

inline constexpr size_t kDebugCaptureLimit = 5110;
inline constexpr std::string_view kDebugCaptureSnipped = "[snipped due to constraints]";
// Appended each time a tag search runs past the end of an answer.
inline constexpr std::string_view kEndOfResponseMarker = "[ENDOFRESPONSE]\n";
