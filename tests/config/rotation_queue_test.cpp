/*
 * Checks two queue helpers on text entries whose fields are separated by '<'. QueueEntryField
 * reads one numeric field of an entry. NormaliseQueue updates the entry list together with three
 * counters passed by reference. The tests pass the counters in and compare them afterwards as one
 * Counters value, and the last test loops as a caller would, raising V once per shown entry and
 * normalising after each step.
 */
#include "config/rotation_queue.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

// Bundles the three counters so one EXPECT_EQ compares them; the defaulted == compares C, R and V
// memberwise.
struct Counters {
  int C, R, V;
  bool operator==(const Counters&) const = default;
};

TEST(RotationQueueTest, FieldsReadTheirLeadingDigits) {
  struct Case {
    const char* entry;
    size_t index;
    int value;
  };
  // A field counts only its leading digits. A missing field, a field starting with a letter or a
  // minus sign, and the empty entry all give 0, and an eleven-digit field stops at 999999999.
  const Case cases[] = {
      {"7<2<41", 0, 7},
      {"7<2<41", 1, 2},
      {"7<2<41", 2, 41},
      {"7<2<41", 3, 0},
      {"7", 1, 0},
      {"12ab<3x<", 0, 12},
      {"12ab<3x<", 1, 3},
      {"<<5", 2, 5},
      {"x<-4<9", 1, 0},
      {"", 0, 0},
      {"99999999999<1", 0, 999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QueueEntryField(c.entry, c.index), c.value) << c.entry << " field " << c.index;
  }
}

TEST(RotationQueueTest, NormaliseFollowsTheHeadAndDropsAtMostOneShownEntry) {
  struct Case {
    const char* name;
    Entries entries;
    Counters before;
    Entries entriesAfter;
    Counters after;
  };
  // Traced from the cases: with head "7<2<41" and R 6, R becomes 7 and V 0. Once V reaches the
  // head's second field (2), the head is dropped, C takes 7 and R takes the next head's 8. A
  // following head with limit 0 stays until the next call.
  const Case cases[] = {
      {"empty queue is left alone", {}, {3, 4, 5}, {}, {3, 4, 5}},
      {"new head resets the views", {"7<2<41"}, {0, 6, 1}, {"7<2<41"}, {0, 7, 0}},
      {"head shown fewer times stays", {"7<2<41"}, {0, 7, 1}, {"7<2<41"}, {0, 7, 1}},
      {"head shown enough is dropped", {"7<2<41", "8<1<42"}, {0, 7, 2}, {"8<1<42"}, {7, 8, 0}},
      {"last entry dropped empties R", {"8<1<42"}, {7, 8, 1}, {}, {8, 0, 0}},
      {"limit 0 drops a new head at once", {"9<0<5"}, {1, 0, 0}, {}, {9, 0, 0}},
      {"missing limit counts as 0", {"9", "10<0<5"}, {1, 0, 0}, {"10<0<5"}, {9, 10, 0}},
  };
  for (const auto& c : cases) {
    Entries entries = c.entries;
    Counters counters = c.before;
    NormaliseQueue(entries, counters.C, counters.R, counters.V);
    EXPECT_EQ(entries, c.entriesAfter) << c.name;
    EXPECT_EQ(counters, c.after) << c.name;
  }
}

// Showing an item raises V and normalises: 41 twice, then 42 once, then the queue is empty.
TEST(RotationQueueTest, EntriesAreShownAsOftenAsTheirLimit) {
  Entries entries = {"7<2<41", "8<1<42"};
  Counters counters{0, 7, 0};
  std::vector<int> shown;
  // 41 is shown twice before V reaches its limit 2 and the entry goes, and 42 once against its
  // limit 1. The final drop sets C to 8 and leaves R 0 on the empty queue.
  while (!entries.empty()) {
    shown.push_back(QueueEntryField(entries.front(), 2));
    ++counters.V;
    NormaliseQueue(entries, counters.C, counters.R, counters.V);
  }
  EXPECT_EQ(shown, (std::vector<int>{41, 41, 42}));
  EXPECT_EQ(counters, (Counters{8, 0, 0}));
}

}  // namespace
