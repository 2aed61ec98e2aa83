/*
 * Checks the rule that decides what happens to a new connection, given the ones already open:
 * admit it, admit it after closing one idle connection, or refuse it. The decision comes back as a
 * kind plus an index into the open list, which matters only for the closing kind. A second check
 * covers how the per-request time-out shrinks once the server is mostly full.
 */
#include "wharf/connection_admission.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Kind = Admission::Kind;

TEST(ConnectionAdmissionTest, WhoGivesWayForANewConnection) {
  // At most 4 connections in all and 2 per address, as the cases bear out.
  const AdmissionLimits limits{4, 2};
  struct Case {
    const char* what;
    std::vector<OpenConnection> open;
    const char* newAddress;
    Kind kind;
    std::size_t closeIndex;
  };
  // The first field orders connections by age, with smaller meaning older. In the second case 3 is
  // the smallest, so index 1 closes. At the address cap only that address's idle connections are
  // candidates, so the older connection from b survives.
  const Case cases[] = {
      {"room left", {{1, "a", false}, {2, "b", false}}, "c", Kind::kAdmit, 0},
      {"full: the oldest idle goes",
       {{7, "a", false}, {3, "b", false}, {5, "c", false}, {9, "d", false}},
       "e",
       Kind::kAdmitAfterClosing,
       1},
      {"full: answering ones stay",
       {{1, "a", true}, {2, "b", true}, {8, "c", false}, {4, "d", true}},
       "e",
       Kind::kAdmitAfterClosing,
       2},
      {"full and all answering",
       {{1, "a", true}, {2, "b", true}, {3, "c", true}, {4, "d", true}},
       "e",
       Kind::kRefuse,
       0},
      {"address at its cap: its own oldest idle goes, not another's",
       {{1, "b", false}, {6, "a", false}, {5, "a", false}},
       "a",
       Kind::kAdmitAfterClosing,
       2},
      {"address at its cap, all answering",
       {{1, "b", false}, {6, "a", true}, {5, "a", true}},
       "a",
       Kind::kRefuse,
       0},
  };
  for (const auto& c : cases) {
    const Admission admission = DecideAdmission(c.open, c.newAddress, limits);
    EXPECT_EQ(admission.kind, c.kind) << c.what;
    // closeIndex is compared only when a connection must close.
    if (c.kind == Kind::kAdmitAfterClosing) EXPECT_EQ(admission.closeIndex, c.closeIndex) << c.what;
  }
}

// 192 of 256 is exactly three quarters and keeps the configured 30000, while one more switches to
// 5000. The result is the smaller of the two values.
TEST(ConnectionAdmissionTest, RequestTimeOutShortensBeyondThreeQuarters) {
  EXPECT_EQ(RequestTimeoutFor(192, 256, 30000, 5000), 30000u);
  EXPECT_EQ(RequestTimeoutFor(193, 256, 30000, 5000), 5000u);
  // A configured time-out already shorter stays.
  EXPECT_EQ(RequestTimeoutFor(256, 256, 1500, 5000), 1500u);
}

}  // namespace
