#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Who gets a slot when a new connection arrives. Idle clients must not lock others out: a
// connection that has not begun its response yet is closed to make room, the oldest first, and
// one client address holds at most its share of the table.

struct OpenConnection {
  std::uint64_t serial;  // grows with each accept: the lowest is the oldest
  std::string_view clientAddress;
  bool responding;
};

struct AdmissionLimits {
  std::size_t maxConnections;
  std::size_t maxPerAddress;
};

struct Admission {
  enum class Kind { kAdmit, kAdmitAfterClosing, kRefuse };
  Kind kind = Kind::kAdmit;
  std::size_t closeIndex = 0;  // for kAdmitAfterClosing: the connection to close, by index
};

// kRefuse only when every connection in the way is busy answering.
Admission DecideAdmission(std::span<const OpenConnection> open, std::string_view newAddress,
                          const AdmissionLimits& limits);

// The time allowed to complete a request: shorter while more than three quarters of the table
// are taken, so a crowd of slow clients clears out faster.
unsigned RequestTimeoutFor(std::size_t openConnections, std::size_t maxConnections,
                           unsigned normalMs, unsigned crowdedMs);
