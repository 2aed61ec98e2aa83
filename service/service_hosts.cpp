/*
 * Finds the service's two endpoints. Each starts from a fixed host on port 80, and an environment
 * variable holding "host" or "host:port" can replace it. ParseHostOverride checks an override and
 * falls back to the fixed endpoint when it is not valid. HostWithPort writes the host part of a
 * URL and leaves out the default port.
 */
#include "service/service_hosts.h"

#include <cstdlib>

namespace {

HostAndPort FromEnvironment(const char* variable, const char* host) {
  const HostAndPort fallback{host, kServicePort};
  // An unset variable keeps the fixed host, and an invalid one gives the same result through
  // ParseHostOverride.
  const char* value = std::getenv(variable);
  return value ? ParseHostOverride(value, fallback) : fallback;
}

}  // namespace

HostAndPort ParseHostOverride(std::string_view value, const HostAndPort& fallback) {
  const size_t colon = value.find(':');
  const std::string_view host = value.substr(0, colon);
  if (host.empty()) return fallback;
  // "localhost" gives {localhost, 80}; ":8080" gives the fallback because the host is empty.
  if (colon == std::string_view::npos) return {std::string(host), kServicePort};
  const std::string_view port = value.substr(colon + 1);
  // At most five digits, so number stays below 100000 and cannot overflow. "h:123456" falls back
  // for its length, and "h:0" and "h:70000" fall back for their range.
  if (port.empty() || port.size() > 5) return fallback;
  unsigned number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return fallback;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number == 0 || number > 65535) return fallback;
  return {std::string(host), static_cast<uint16_t>(number)};
}

std::string HostWithPort(const HostAndPort& endpoint) {
  // {"h", 80} gives "h" and {"h", 8080} gives "h:8080".
  if (endpoint.port == kServicePort) return endpoint.host;
  return endpoint.host + ":" + std::to_string(endpoint.port);
}

HostAndPort AcknowledgementEndpoint() {
  return FromEnvironment(kServiceHostVariable, kAcknowledgementHost);
}

HostAndPort WebEndpoint() {
  return FromEnvironment(kWebHostVariable, kWebHost);
}
