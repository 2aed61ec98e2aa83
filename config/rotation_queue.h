#pragma once

#include <string>
#include <string_view>
#include <vector>

// Field `index` of a queue entry ("id<limit<item<..."), read as a decimal number from its
// leading digits; a missing or non-numeric field reads as 0. Digits past the int range are not
// read, so a damaged entry cannot overflow.
inline int QueueEntryField(std::string_view entry, size_t index) {
  for (; index > 0; --index) {
    size_t separator = entry.find('<');
    if (separator == std::string_view::npos) return 0;
    entry.remove_prefix(separator + 1);
  }
  constexpr int kMaxBeforeDigit = (0x7fffffff - 9) / 10;
  int value = 0;
  for (char c : entry) {
    if (c < '0' || c > '9' || value > kMaxBeforeDigit) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Normalises one slot's rotation queue: R follows the head's id, and once the head has been
// shown V >= limit times it is dropped (C takes its id) and the next entry becomes head. At most
// one entry goes per call, so each dropped entry is reported through C.
inline void NormaliseQueue(std::vector<std::string>& entries, int& C, int& R, int& V) {
  if (entries.empty()) return;
  const int id = QueueEntryField(entries.front(), 0);
  if (id != R) {
    R = id;
    V = 0;
  }
  if (V < QueueEntryField(entries.front(), 1)) return;
  entries.erase(entries.begin());
  C = id;
  V = 0;
  R = entries.empty() ? 0 : QueueEntryField(entries.front(), 0);
}
