/*
 * Decides whether a new connection gets a slot and which idle connection is closed to make room,
 * and shortens the request deadline as the table fills.
 */
#include "wharf/connection_admission.h"

#include <algorithm>
#include <optional>

namespace {

// The oldest idle connection among those the filter selects.
template <typename Filter>
std::optional<std::size_t> OldestIdle(std::span<const OpenConnection> open, Filter selects) {
  // Connections already responding are never chosen; among the rest the lowest serial wins.
  std::optional<std::size_t> oldest;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i].responding || !selects(open[i])) continue;
    if (!oldest || open[i].serial < open[*oldest].serial) oldest = i;
  }
  return oldest;
}

Admission MakeRoom(std::optional<std::size_t> victim) {
  if (!victim) return {Admission::Kind::kRefuse, 0};
  return {Admission::Kind::kAdmitAfterClosing, *victim};
}

}  // namespace

Admission DecideAdmission(std::span<const OpenConnection> open, std::string_view newAddress,
                          const AdmissionLimits& limits) {
  const auto sameAddress = [&](const OpenConnection& c) { return c.clientAddress == newAddress; };
  const auto fromAddress =
      static_cast<std::size_t>(std::count_if(open.begin(), open.end(), sameAddress));
  // Checked first, so a client at its share only displaces one of its own idle connections.
  if (fromAddress >= limits.maxPerAddress) return MakeRoom(OldestIdle(open, sameAddress));
  if (open.size() >= limits.maxConnections) {
    return MakeRoom(OldestIdle(open, [](const OpenConnection&) { return true; }));
  }
  return {};
}

unsigned RequestTimeoutFor(std::size_t openConnections, std::size_t maxConnections,
                           unsigned normalMs, unsigned crowdedMs) {
  // Integer comparison avoids fractions: with 256 slots, 193 open gives 772 > 768 and selects the
  // crowded time.
  if (openConnections * 4 > maxConnections * 3) return std::min(normalMs, crowdedMs);
  return normalMs;
}
