#pragma once

#include <cstring>
#include <string>

// The block that WM_ISDN_CALL carries in lParam: both numbers NUL-terminated, at most 63
// characters each. Allocated with `new` by the reaction thread; the receiver owns it and
// releases it with `delete`.
struct CallNotice {
  char calling[64];
  char called[64];
};
static_assert(sizeof(CallNotice) == 128);

// A number of the notice; bounded, should its terminating NUL be missing.
inline std::string NumberInNotice(const char (&field)[64]) {
  return std::string(field, strnlen(field, sizeof field - 1));
}
