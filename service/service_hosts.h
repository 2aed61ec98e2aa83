#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The service's hosts. The environment variables below replace a host (and its port) so that
// tests and the demo talk to a simulated service; nothing else of a request changes.
inline constexpr char kAcknowledgementHost[] = "ack.tolvane.net";
inline constexpr char kWebHost[] = "www.tolvane.net";
// Users' web addresses are <user>.<this domain>.
inline constexpr char kUserWebDomain[] = "tolvane.net";
inline constexpr uint16_t kServicePort = 80;

inline constexpr char kServiceHostVariable[] = "TOLVANE_SERVICE_HOST";
inline constexpr char kWebHostVariable[] = "TOLVANE_WEB_HOST";

struct HostAndPort {
  std::string host;
  uint16_t port = kServicePort;
};

// "host" or "host:port"; anything else (empty, an empty host, a port that is no number from 1
// to 65535) gives `fallback`.
HostAndPort ParseHostOverride(std::string_view value, const HostAndPort& fallback);

// "host", or "host:port" when the port is not the service's: the host part of a URL.
std::string HostWithPort(const HostAndPort& endpoint);

// The acknowledgement host and web host, with their overrides from the environment.
HostAndPort AcknowledgementEndpoint();
HostAndPort WebEndpoint();
