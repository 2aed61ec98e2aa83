/*
 * Tests the service host helpers without a network. ParseHostOverride turns an override value into
 * a host and port, or falls back whole. HostWithPort formats a HostAndPort for a URL.
 * RefusesWorkerStart decides the worker cap from the current time, the last keepalive start and
 * the abandoned count.
 */
#include "service/service_hosts.h"

#include <gtest/gtest.h>

#include "service/service_request.h"

namespace {

TEST(ServiceHostsTest, OverrideTakesHostAndPort) {
  const HostAndPort fallback{"ack.tolvane.net", 80};
  struct Case {
    const char* value;
    const char* host;
    uint16_t port;
  };
  // A host with no port gets port 80. A port must be 1 to 65535 and all digits, and a run of nine
  // digits ("000000080") is rejected as well. Any bad part or an empty host gives the whole
  // fallback, not just its port.
  const Case cases[] = {
      {"127.0.0.1:5080", "127.0.0.1", 5080},
      {"localhost", "localhost", 80},
      {"h:65535", "h", 65535},
      {"h:65536", "ack.tolvane.net", 80},
      {"h:0", "ack.tolvane.net", 80},
      {"h:", "ack.tolvane.net", 80},
      {"h:8o", "ack.tolvane.net", 80},
      {":80", "ack.tolvane.net", 80},
      {"", "ack.tolvane.net", 80},
      {"h:000000080", "ack.tolvane.net", 80},
  };
  for (const auto& c : cases) {
    const HostAndPort parsed = ParseHostOverride(c.value, fallback);
    EXPECT_EQ(parsed.host, c.host) << c.value;
    EXPECT_EQ(parsed.port, c.port) << c.value;
  }
}

// The keepalive's URL carries the host as the override named it.
TEST(ServiceHostsTest, HostOfAUrlNamesThePortOnlyWhenItIsNotTheServicesOwn) {
  // Port 80 is left out of the text, and every other port is appended after a colon.
  EXPECT_EQ(HostWithPort({"ack.tolvane.net", 80}), "ack.tolvane.net");
  EXPECT_EQ(HostWithPort({"127.0.0.1", 5080}), "127.0.0.1:5080");
  EXPECT_EQ(HostWithPort(ParseHostOverride("127.0.0.1:65535", {"x", 80})), "127.0.0.1:65535");
}

TEST(ServiceHostsTest, WorkerCapHoldsFor240SecondsAfterAKeepalive) {
  struct Case {
    int64_t sinceKeepalive;
    size_t abandoned;
    bool refused;
  };
  // Refused only with 16 or more abandoned workers and at most 240 seconds since the keepalive:
  // 241 seconds, or 15 workers, allow the start.
  const Case cases[] = {{240, 16, true}, {241, 16, false}, {0, 15, false}, {10, 40, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(RefusesWorkerStart(1000 + c.sinceKeepalive, 1000, c.abandoned), c.refused)
        << c.sinceKeepalive << " " << c.abandoned;
  }
}

}  // namespace
