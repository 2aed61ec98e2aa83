// The reading of what the Remote Access library wrote into its buffers, on hostile bytes and
// counts. Beyond "no crash": no more records than the buffer holds, names within their field and
// free of zero bytes, and dial parameters that read back the entry they were built from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "dialup/ras_records.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsSaneName(const std::string& name) {
  return name.size() <= kRasMaxName + 1 && name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const uint32_t count = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                         static_cast<uint32_t>(data[2]) << 16 |
                         static_cast<uint32_t>(data[3]) << 24;
  const std::span<const uint8_t> buffer(data + 4, size - 4);

  const auto connections = ReadRasConnections(buffer, count);
  Check(connections.size() <= count && connections.size() <= buffer.size() / kRasConnectionSize);
  for (const RasConnectionRecord& connection : connections) Check(IsSaneName(connection.entryName));

  const auto names = ReadRasEntryNames(buffer, count);
  Check(names.size() <= count && names.size() <= buffer.size() / kRasEntryNameSize);
  for (const std::string& name : names) Check(IsSaneName(name));

  const std::string text(buffer.begin(), buffer.end());
  const std::string entry = text.substr(0, std::min<size_t>(text.size(), 300));
  const auto parameters = RasDialParameters(entry, text, text);
  Check(parameters.size() == kRasDialParametersSize);
  // The entry is the record's first name, so it reads back like one of an entry-name record.
  const auto readBack = ReadRasEntryNames(std::span(parameters).first(kRasEntryNameSize), 1);
  Check(readBack.size() == 1 && readBack[0] == entry.substr(0, kRasMaxName).c_str());
  return 0;
}
