// The request head parser on hostile bytes. Beyond "no crash": the result does not depend on how
// the bytes were split into packets, and nothing parsed is larger than what was received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wharf/request_parser.h"

namespace {

struct Parsed {
  CRequest request;
  ParseState state;
  ParseFault fault;
};

// Small limits, so the fuzzer reaches every fault without megabyte inputs.
constexpr RequestLimits kLimits{512, 8, 256};

Parsed ParseInChunks(std::string_view bytes, std::size_t chunk) {
  Parsed parsed{};
  RequestParser parser(parsed.request, kLimits);
  for (std::size_t at = 0; at < bytes.size(); at += chunk) parser.Feed(bytes.substr(at, chunk));
  parsed.state = parser.State();
  parsed.fault = parser.Fault();
  return parsed;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameResult(const Parsed& a, const Parsed& b) {
  return a.state == b.state && a.fault == b.fault && a.request.method == b.request.method &&
         a.request.urlPath == b.request.urlPath && a.request.version == b.request.version &&
         a.request.query == b.request.query && a.request.hasQuery == b.request.hasQuery &&
         a.request.headers == b.request.headers && a.request.body == b.request.body &&
         a.request.expectedBodyLength == b.request.expectedBodyLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the packet size the second parse sees.
  const std::size_t chunk = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const Parsed whole = ParseInChunks(bytes, bytes.size() + 1);
  const Parsed split = ParseInChunks(bytes, chunk);
  Check(SameResult(whole, split));

  const CRequest& r = whole.request;
  Check(r.body.size() <= bytes.size() && r.body.size() <= kLimits.maxBodyBytes);
  Check(r.urlPath.size() + r.query.size() <= bytes.size());
  Check(r.headers.size() <= kLimits.maxHeaderLines);
  if (whole.state == ParseState::kComplete && whole.fault == ParseFault::kNone) {
    Check(r.body.size() == r.expectedBodyLength);
  }
  return 0;
}
