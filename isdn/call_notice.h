#pragma once

// The block that WM_ISDN_CALL carries in lParam: both numbers NUL-terminated, at most 63
// characters each. Allocated with `new` by the reaction thread; the receiver owns it and
// releases it with `delete`.
struct CallNotice {
  char calling[64];
  char called[64];
};
static_assert(sizeof(CallNotice) == 128);
