#pragma once

#include <string>
#include <vector>

// Normalises one slot's rotation queue: once the head entry has been shown often enough it is
// dropped and the next one becomes head. Filled in together with the rotation queues.
inline void NormaliseQueue(std::vector<std::string>& entries, int& C, int& R, int& V) {
  (void)entries;
  (void)C;
  (void)R;
  (void)V;
}
