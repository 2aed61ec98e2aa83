// The service document reader on hostile bytes. Beyond "no crash": every line is within the
// line limit and free of LF and NUL, and the lines never add up to more than the answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service/debug_capture.h"
#include "service/document_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  ServiceDocumentReader lines(answer);
  std::string_view line;
  size_t total = 0, count = 0;
  while (lines.ReadAnswerLine(line)) {
    Check(line.size() <= kMaxAnswerLine);
    Check(line.find('\n') == std::string_view::npos);
    Check(line.find('\0') == std::string_view::npos);
    total += line.size();
    ++count;
  }
  Check(total <= size);
  Check(count <= size);

  DebugCapture capture;
  capture.SetEnabled(true);
  ServiceDocumentReader fields(answer, &capture);
  std::string value;
  for (size_t i = 0; i <= count; ++i) {
    if (fields.ReadTagField("NAME", value)) Check(value.size() <= kMaxAnswerLine);
    fields.ExpectTag("SIGNAL");
  }
  Check(capture.Text().size() <= kDebugCaptureLimit + kDebugCaptureSnipped.size());
  return 0;
}
